#pragma once
/// The crowd's path finding between walkable areas: keeps every record's current and target area
/// valid and gives free walkers that reached their target the next one, a random neighbour.
///
/// For every record, in array order:
///  1. a current box that is no registered area's box becomes the closest area's box;
///  2. grid check: when floor(x / 10) * 10 or floor(z / 10) * 10 differs from the current box's
///     centre, the closest area is searched again;
///  3. a target box that is no registered area's box becomes a random link of the current area;
///  4. a free walker whose current and target centres are equal draws a random neighbour (links
///     to the area itself left out) as its target.
/// The draws use the engine's generator, in array order.
///
/// `Run` gives exactly the records that linear scans of the registry give. It does steps 1 and 2 and
/// decides which records need a draw in parallel, then makes the draws one record after another;
/// it finds "the first area equal to a box" through a per-record hint and a hash of the areas'
/// boxes, and "the closest area" to a point inside an area through a grid of the areas.

#include <cstdint>
#include <span>
#include <vector>

#include "Box.h"
#include "Source/Structs_and_enums/FollowCounts.h"
#include "Source/Structs_and_enums/PointTransformData.h"
#include "engine/jobs/JobSystem.h"

class BoundsData;

namespace engine {
class Random;
}  // namespace engine

namespace Source::Controllers {

class CrowdPathFinder {
 public:
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  using FollowCounts = Source::Structs_and_enums::FollowCounts;

  /// One pass over `points` on the registered `areas`, drawing from `random`. Returns the records'
  /// follow counts, which path finding leaves as they are: steering wants them, and the pass over
  /// the records is there anyway.
  /// `alsoForRange`, when given, runs in the same pass, on every range of records once their areas
  /// are kept (before the draws), so that the caller's own per-record work needs no pass of its own.
  /// Path finding changes areas only: the records' positions and follow states it sees there are
  /// those from before the pass.
  FollowCounts Run(std::span<PointTransformData> points, const std::vector<BoundsData*>& areas, engine::Random& random,
                   engine::JobSystem& jobs, const engine::JobSystem::RangeBody& alsoForRange = {});

 private:
  /// Refreshes the areas' boxes; rebuilds what is derived from them only when they changed.
  void RefreshAreas(const std::vector<BoundsData*>& areas);
  void RebuildAreaLookups();
  void BuildAreaIndex();
  /// The first registered area whose box equals `box` (tolerantly), or -1. `hint` names an area
  /// whose box may be a bit-for-bit copy of `box`; it is updated to the one found.
  int FirstEqual(const Box& box, int& hint) const;
  /// The registered area nearest to the point (the later one on ties), as the scan finds it.
  /// `hint` names an area that may hold the point.
  size_t ClosestArea(const engine::Vec3& p, int hint) const;
  /// The last registered area that contains the point, or -1 (none, or the point is off the grid).
  int LastAreaContaining(const engine::Vec3& p) const;
  /// Steps 1 and 2 for one record; true when steps 3 or 4 may draw for it.
  bool KeepAreas(PointTransformData& r, int& currentHint, int& targetHint, engine::Vec3& lastPoint,
                 size_t& lastAnswer) const;
  /// Steps 3 and 4 for one record (main thread: they draw from the generator).
  void Draw(PointTransformData& r, int& currentHint, int& targetHint, const std::vector<BoundsData*>& areas,
            engine::Random& random);

  std::vector<Box> _areaBoxes;                        // registered areas' world boxes, as of the last pass
  std::vector<Box> _freshAreaBoxes;                   // this pass's boxes, compared with the last ones
  std::vector<int> _firstEqualArea;                   // per area: the first area whose box equals it
  std::vector<std::pair<uint64_t, int>> _areaHashes;  // (hash of the box's bits, area), sorted
  std::vector<uint32_t> _laterTouchingStart;          // per area + 1: its run in _laterTouching
  std::vector<int> _laterTouching;                    // ascending within an area's run
  std::vector<uint32_t> _areaCellStart, _areaCellFill;
  std::vector<int> _areaCells;
  engine::Vec3 _areaOrigin{0.0f};
  float _areaCellSize = 10.0f;
  int _areaColumns = 0, _areaRows = 0;
  std::vector<int> _currentHints, _targetHints;  // per record
  std::vector<uint8_t> _needsDraw;               // per record, this pass
  /// A worker's counts, on a cache line of its own.
  struct alignas(64) WorkerCounts {
    FollowCounts counts;
  };
  std::vector<WorkerCounts> _workerCounts;  // per worker
  std::vector<BoundsData*> _neighbourScratch;
  engine::LoopAffinity _affinity;  // the area checks run over the same records every frame
};

}  // namespace Source::Controllers
