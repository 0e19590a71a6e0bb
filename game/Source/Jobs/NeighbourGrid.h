#pragma once
/// A spatial hash of the crowd's positions on x and z, rebuilt every frame into storage that is
/// kept between frames. Separation asks it for the records near a worker instead of scanning the
/// whole crowd. Workers that are never neighbours (Disabled, Spawn) are left out; records whose
/// position is not finite are returned for every query, since a full scan would not skip them.

#include <cstdint>
#include <span>
#include <vector>

#include "Source/Structs_and_enums/PointTransformData.h"

namespace Source::Jobs {

class NeighbourGrid {
 public:
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  void Build(std::span<const PointTransformData> points, float cellSize);
  float CellSize() const { return _cellSize; }
  /// Appends, in ascending order, every record whose cell is in the 3 x 3 block around `p`'s cell
  /// (every record within one cell size on x and z), and the records with non-finite positions.
  void Gather(const engine::Vec3& p, std::vector<int>& out) const;

 private:
  struct Entry {
    int64_t cx, cz;
    int index;
  };
  size_t Bucket(int64_t cx, int64_t cz) const;
  int64_t Cell(float v) const;

  float _cellSize = 1.0f;
  std::vector<uint32_t> _bucketStart;  // size buckets + 1
  std::vector<Entry> _entries;         // grouped by bucket, ascending index inside each
  std::vector<uint32_t> _bucketOf;     // per point, scratch for the build
  std::vector<int> _nonFinite;
  size_t _mask = 0;
};

}  // namespace Source::Jobs
