#pragma once
/// The crowd's steps as the game runs them: path finding's area checks in parallel with hints
/// (counting follow states and noting the records for separation's spatial grid on the way), the
/// state before the moves kept compact, separation through the grid and steering in one
/// parallel pass, and rotation, transfer and the characters' updates in another. Scratch arrays are
/// kept between frames, one per worker where a job needs its own, so a crowd that stops growing
/// allocates nothing. The records it leaves are the reference pipeline's, bit for bit.

#include <cstdint>
#include <vector>

#include "Source/Controllers/CrowdPathFinder.h"
#include "Source/Controllers/CrowdPipeline.h"
#include "Source/Jobs/NeighbourGrid.h"
#include "Source/Structs_and_enums/PointBeforeMove.h"
#include "engine/jobs/FrameArray.h"
#include "engine/jobs/JobAffinity.h"

namespace Source::Controllers {

class CrowdFastPipeline final : public CrowdPipeline {
 public:
  const char* Name() const override { return "fast"; }
  void SnapshotAndFindPath(CrowdFrame& frame) override;
  void CollideAndSteer(CrowdFrame& frame) override;
  void RotateAndShow(CrowdFrame& frame) override;

 private:
  engine::FrameArray<PointTransformData> _jobOutput;  // separation writes here, then it swaps into place
  Source::Jobs::NeighbourGrid _grid;
  /// A worker's own storage, on a cache line of its own: the counts are written for every record.
  struct alignas(64) WorkerScratch {
    Source::Jobs::NeighbourGrid::Candidates candidates;
    std::vector<uint32_t> pileCursors;
    CrowdPathFinder::FollowCounts separated;  // states in the separation's output
  };
  std::vector<WorkerScratch> _collisionScratch;                        // per worker
  CrowdPathFinder::FollowCounts _followCounts;                         // as the path finding left the records
  std::vector<uint8_t> _needsMainThread;                               // per character: effects or visibility to apply
  std::vector<Source::Structs_and_enums::PointBeforeMove> _movedFrom;  // per record, before the moves
  CrowdPathFinder _pathFinder;
  // Separation with steering and rotation with the characters run over the same records every frame:
  // each thread is handed back the records it had (still in its caches).
  engine::LoopAffinity _recordsAffinity;
};

}  // namespace Source::Controllers
