#include "Source/Jobs/NeighbourGrid.h"

#include <algorithm>
#include <cmath>

namespace Source::Jobs {

using Source::Structs_and_enums::EFollowState;

int64_t NeighbourGrid::Cell(float v) const {
  double c = std::floor(static_cast<double>(v) / static_cast<double>(_cellSize));
  return static_cast<int64_t>(std::clamp(c, -1e15, 1e15));
}

size_t NeighbourGrid::Bucket(int64_t cx, int64_t cz) const {
  uint64_t h = static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cz) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>((h ^ (h >> 29)) & _mask);
}

void NeighbourGrid::Build(std::span<const PointTransformData> points, float cellSize) {
  _cellSize = cellSize;
  size_t buckets = 64;
  while (buckets < points.size() * 2) buckets <<= 1;
  _mask = buckets - 1;
  _bucketStart.assign(buckets + 1, 0);
  _bucketOf.resize(points.size());
  _nonFinite.clear();
  size_t used = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const PointTransformData& p = points[i];
    _bucketOf[i] = UINT32_MAX;
    if (p.FollowState == EFollowState::Disabled || p.FollowState == EFollowState::Spawn) continue;
    const engine::Vec3& pos = p.CurrentPosition();
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z)) {
      _nonFinite.push_back(static_cast<int>(i));
      continue;
    }
    uint32_t b = static_cast<uint32_t>(Bucket(Cell(pos.x), Cell(pos.z)));
    _bucketOf[i] = b;
    ++_bucketStart[b + 1];
    ++used;
  }
  for (size_t b = 0; b < buckets; ++b) _bucketStart[b + 1] += _bucketStart[b];
  _entries.resize(used);
  // Filled in index order, so every bucket lists its records in ascending order.
  std::vector<uint32_t>& cursor = _bucketOf;
  for (size_t i = 0; i < points.size(); ++i) {
    uint32_t b = cursor[i];
    if (b == UINT32_MAX) continue;
    const engine::Vec3& pos = points[i].CurrentPosition();
    _entries[_bucketStart[b]++] = Entry{Cell(pos.x), Cell(pos.z), static_cast<int>(i)};
  }
  // The fill advanced every start to the next bucket's start: shift them back.
  for (size_t b = buckets; b > 0; --b) _bucketStart[b] = _bucketStart[b - 1];
  _bucketStart[0] = 0;
}

void NeighbourGrid::Gather(const engine::Vec3& p, std::vector<int>& out) const {
  const size_t first = out.size();
  const int64_t cx = Cell(p.x), cz = Cell(p.z);
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dz = -1; dz <= 1; ++dz) {
      size_t b = Bucket(cx + dx, cz + dz);
      for (uint32_t e = _bucketStart[b]; e < _bucketStart[b + 1]; ++e) {
        const Entry& entry = _entries[e];
        if (entry.cx == cx + dx && entry.cz == cz + dz) out.push_back(entry.index);
      }
    }
  }
  out.insert(out.end(), _nonFinite.begin(), _nonFinite.end());
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

}  // namespace Source::Jobs
