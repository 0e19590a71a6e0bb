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

namespace {
bool Listed(const Source::Structs_and_enums::PointTransformData& p) {
  return p.FollowState != EFollowState::Disabled && p.FollowState != EFollowState::Spawn;
}
bool Finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void NeighbourGrid::Build(std::span<const PointTransformData> points, float cellSize) {
  _cellSize = cellSize;
  _nonFinite.clear();
  _positions.resize(points.size());
  _bucketOf.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    _positions[i] = points[i].CurrentPosition();
    if (Listed(points[i]) && !Finite(_positions[i])) _nonFinite.push_back(static_cast<int>(i));
  }
  _dense = BuildDense(points);
  if (!_dense) BuildHashed(points);
}

bool NeighbourGrid::BuildDense(std::span<const PointTransformData> points) {
  int64_t minX = INT64_MAX, minZ = INT64_MAX, maxX = INT64_MIN, maxZ = INT64_MIN;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!Listed(points[i]) || !Finite(_positions[i])) continue;
    const int64_t cx = Cell(_positions[i].x), cz = Cell(_positions[i].z);
    minX = std::min(minX, cx);
    maxX = std::max(maxX, cx);
    minZ = std::min(minZ, cz);
    maxZ = std::max(maxZ, cz);
  }
  if (minX > maxX) {  // nobody listed
    minX = maxX = minZ = maxZ = 0;
  }
  const double cells = (static_cast<double>(maxX) - minX + 1) * (static_cast<double>(maxZ) - minZ + 1);
  if (cells > 4.0 * static_cast<double>(points.size()) + 4096.0) return false;
  _minX = minX;
  _minZ = minZ;
  _columns = maxX - minX + 1;
  _rows = maxZ - minZ + 1;
  const size_t count = static_cast<size_t>(_columns * _rows);
  GroupByBucket(
      points, count, [&](size_t i) { return DenseCell(Cell(_positions[i].x), Cell(_positions[i].z)); }, _denseEntries,
      [](size_t i) { return static_cast<int>(i); });
  return true;
}

void NeighbourGrid::BuildHashed(std::span<const PointTransformData> points) {
  size_t buckets = 64;
  while (buckets < points.size() * 2) buckets <<= 1;
  _mask = buckets - 1;
  GroupByBucket(
      points, buckets, [&](size_t i) { return Bucket(Cell(_positions[i].x), Cell(_positions[i].z)); }, _entries,
      [&](size_t i) { return Entry{Cell(_positions[i].x), Cell(_positions[i].z), static_cast<int>(i)}; });
}

template <class BucketOf, class Out, class Make>
void NeighbourGrid::GroupByBucket(std::span<const PointTransformData> points, size_t buckets, BucketOf bucketOf,
                                  std::vector<Out>& out, Make make) {
  _bucketStart.assign(buckets + 1, 0);
  size_t used = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    _bucketOf[i] = UINT32_MAX;
    if (!Listed(points[i]) || !Finite(_positions[i])) continue;
    const uint32_t b = static_cast<uint32_t>(bucketOf(i));
    _bucketOf[i] = b;
    ++_bucketStart[b + 1];
    ++used;
  }
  for (size_t b = 0; b < buckets; ++b) _bucketStart[b + 1] += _bucketStart[b];
  out.resize(used);
  // Filled in index order, so every bucket lists its records in ascending order.
  for (size_t i = 0; i < points.size(); ++i) {
    if (_bucketOf[i] != UINT32_MAX) out[_bucketStart[_bucketOf[i]]++] = make(i);
  }
  // The fill advanced every start to the next bucket's start: shift them back.
  for (size_t b = buckets; b > 0; --b) _bucketStart[b] = _bucketStart[b - 1];
  _bucketStart[0] = 0;
}

void NeighbourGrid::Gather(const engine::Vec3& p, std::vector<int>& out) const {
  const size_t first = out.size();
  const int64_t cx = Cell(p.x), cz = Cell(p.z);
  if (_dense) {
    const int64_t x0 = std::max(cx - 1, _minX), x1 = std::min(cx + 1, _minX + _columns - 1);
    const int64_t z0 = std::max(cz - 1, _minZ), z1 = std::min(cz + 1, _minZ + _rows - 1);
    for (int64_t x = x0; x <= x1 && z0 <= z1; ++x) {
      // The column's cells z0..z1 are consecutive.
      out.insert(out.end(), _denseEntries.begin() + _bucketStart[DenseCell(x, z0)],
                 _denseEntries.begin() + _bucketStart[DenseCell(x, z1) + 1]);
    }
  } else {
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dz = -1; dz <= 1; ++dz) {
        size_t b = Bucket(cx + dx, cz + dz);
        for (uint32_t e = _bucketStart[b]; e < _bucketStart[b + 1]; ++e) {
          const Entry& entry = _entries[e];
          if (entry.cx == cx + dx && entry.cz == cz + dz) out.push_back(entry.index);
        }
      }
    }
  }
  out.insert(out.end(), _nonFinite.begin(), _nonFinite.end());
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

}  // namespace Source::Jobs
