#pragma once
/// A grid of the crowd's positions on x and z, rebuilt every frame into storage that is kept
/// between frames. Separation asks it for the records near a worker instead of scanning the
/// whole crowd. Workers that are never neighbours (Disabled, Spawn) are left out; records whose
/// position is not finite are returned for every query, since a full scan would not skip them.
///
/// The cells are a dense array over the crowd's extent when that stays small (a few cells per
/// worker), so a query is a few runs of consecutive cells, one a column; a crowd spread far apart falls
/// back to hashing the cells into buckets.
///
/// Many records on exactly the same spot (a pile: kPileSize or more, say every worker of a level
/// placed on one point) are kept apart from their cell's list as one entry with its members, so a
/// query costs the same however high the pile is, and separation can pass over a pile whose push
/// it has found to change nothing.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "Source/Structs_and_enums/PointTransformData.h"

namespace engine {
class JobSystem;
}

namespace Source::Jobs {

class NeighbourGrid {
 public:
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  /// Records on one spot that make a pile of their own.
  static constexpr size_t kPileSize = 16;

  /// What a query finds: the records near a point, one by one, and the piles near it.
  struct Candidates {
    std::vector<int> records;  // ascending
    std::vector<int> piles;    // pile numbers, see PileMembers
  };

  /// Rebuilds the grid; with `jobs`, the pass over the records themselves (positions, cells, the
  /// crowd's extent) runs in parallel. The grid is the same either way.
  void Build(std::span<const PointTransformData> points, float cellSize, engine::JobSystem* jobs = nullptr);
  /// The same build in steps, for a caller whose own parallel pass visits the records anyway:
  /// BeginBuild, then NoteRecords over every record exactly once (any split into ranges, on up to
  /// `workers` threads, each passing its worker index), then FinishBuild (not from a job), which
  /// hands a crowd of kRecordsForSlices or more to `jobs` in slices of cells.
  void BeginBuild(size_t count, float cellSize, int workers);
  void NoteRecords(std::span<const PointTransformData> points, size_t begin, size_t end, int worker);
  void FinishBuild(engine::JobSystem* jobs = nullptr);
  /// A crowd this large groups its dense cells on the worker threads: below it, one thread is faster.
  static constexpr size_t kRecordsForSlices = 32768;
  float CellSize() const { return _cellSize; }
  /// The records of the last build.
  size_t RecordCount() const { return _positions.size(); }
  /// Finds every record whose cell overlaps the square of `reach` around `p` (so every record within
  /// `reach` of p on x and z; keep `reach` to a cell or two) and the records with non-finite
  /// positions: the piles among them in out.piles, all others in out.records, in ascending order.
  /// With `within`, a finite record whose squared distance from p (in three dimensions) is clearly
  /// above within² (by a thousandth, room for rounding) is left out of out.records.
  /// `out` is cleared first.
  void Gather(const engine::Vec3& p, float reach, Candidates& out,
              float within = std::numeric_limits<float>::infinity()) const;
  /// A pile's members, in ascending order; they all stand on the same spot.
  std::span<const int> PileMembers(int pile) const {
    const Pile& k = _piles[static_cast<size_t>(pile)];
    return std::span<const int>(_pileMembers).subspan(k.first, k.end - k.first);
  }
  size_t PileCount() const { return _piles.size(); }
  /// The record's position as of the build, kept packed for the neighbour measurements.
  const engine::Vec3& Position(int index) const { return _positions[static_cast<size_t>(index)]; }

 private:
  struct Entry {
    int64_t cx, cz;
    int index;
  };
  struct Pile {
    int64_t cx, cz;
    uint32_t first, end;  // its members in _pileMembers
  };
  /// Counts the records of every bucket of `_bucketOf` and groups them into the dense cells' or
  /// the buckets' lists (`_bucketStart` gets each bucket's first slot, ascending indices within a
  /// bucket); with `jobs`, the dense cells in slices of whole columns, a slice a task.
  void GroupRecords(size_t buckets, engine::JobSystem* jobs);
  void GroupDenseCells(size_t cells, engine::JobSystem* jobs);
  void GroupHashedBuckets(size_t buckets);
  /// Takes the piles out of the buckets' lists (grouping them again when there are any).
  void FindPiles(size_t buckets, engine::JobSystem* jobs);
  size_t Bucket(int64_t cx, int64_t cz) const;
  int64_t Cell(float v) const;
  /// Dense cell number of cell (cx, cz), which must lie inside the dense extent.
  size_t DenseCell(int64_t cx, int64_t cz) const {
    return static_cast<size_t>(cx - _minX) * static_cast<size_t>(_rows) + static_cast<size_t>(cz - _minZ);
  }

  /// The extent in cells of a worker's listed, finite points, on a cache line of its own.
  struct alignas(64) Extent {
    int64_t minX = INT64_MAX, minZ = INT64_MAX, maxX = INT64_MIN, maxZ = INT64_MIN;
  };

  float _cellSize = 1.0f;
  double _cellsPerUnit = 1.0;           // 1 / _cellSize
  std::vector<uint32_t> _bucketStart;   // size buckets + 1
  std::vector<Entry> _entries;          // grouped by bucket, ascending index inside each
  std::vector<uint32_t> _bucketOf;      // per point, scratch for the build: its bucket or a mark
  std::vector<int64_t> _cellX, _cellZ;  // per point, scratch for the build
  std::vector<Extent> _extents;         // per worker, scratch for the build
  std::vector<int> _nonFinite;
  std::vector<engine::Vec3> _positions;  // per point
  size_t _mask = 0;
  bool _dense = false;
  int64_t _minX = 0, _minZ = 0;  // dense extent in cells, with a one-cell margin on every side
  int64_t _columns = 0, _rows = 0;
  /// The dense cells' lists, grouped by cell: each record's index and its position, one array an
  /// axis, so a query measures four candidates at once in the order it reads them.
  std::vector<int> _denseIndex;
  std::vector<float> _denseX, _denseY, _denseZ;
  std::vector<Pile> _piles;               // sorted by cell
  std::vector<int> _pileMembers;
  std::vector<int> _pileScratch;          // scratch for the build: one bucket's records
  std::vector<uint32_t> _crowdedBuckets;  // scratch for the build: buckets of kPileSize records or more
  /// A run of whole columns of dense cells that one task groups.
  struct Slice {
    uint32_t total = 0, base = 0;   // its records, and the slot of its first one
    std::vector<uint32_t> crowded;  // its cells of kPileSize records or more
  };
  std::vector<Slice> _slices;            // scratch for the build
  std::vector<uint8_t> _chunkNonFinite;  // per chunk of records: a position that is not finite seen
};

}  // namespace Source::Jobs
