#include "Source/Jobs/NeighbourGrid.h"

#include <algorithm>
#include <cmath>

#include "Source/Jobs/FloatLanes.h"
#include "engine/core/BitCast.h"
#include "engine/jobs/JobSystem.h"

namespace Source::Jobs {

using Source::Structs_and_enums::EFollowState;

int64_t NeighbourGrid::Cell(float v) const {
  // Multiplying by the inverse keeps the order of the points (all that the cells need), without a
  // division for every record and query.
  double c = std::floor(static_cast<double>(v) * _cellsPerUnit);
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

namespace {
constexpr uint32_t kUnlisted = UINT32_MAX;       // Disabled, Spawn: never a neighbour
constexpr uint32_t kNonFinite = UINT32_MAX - 1;  // returned for every query
constexpr uint32_t kListed = 0;                  // until its bucket is known
}  // namespace

void NeighbourGrid::Build(std::span<const PointTransformData> points, float cellSize, engine::JobSystem* jobs) {
  const size_t n = points.size();
  // Slices of a thousand records or more: enough work each to be worth a hand-over.
  const size_t chunks = jobs ? std::clamp<size_t>(n / 1024, 1, 64) : 1;
  BeginBuild(n, cellSize, static_cast<int>(chunks));
  auto run = [&](int c, int /*worker*/) {
    const size_t chunk = static_cast<size_t>(c);
    NoteRecords(points, engine::PartStart(n, chunk, chunks), engine::PartStart(n, chunk + 1, chunks), c);
  };
  if (chunks > 1) {
    jobs->ParallelFor(static_cast<int>(chunks), 1, run);
  } else {
    run(0, 0);
  }
  FinishBuild(jobs);
}

void NeighbourGrid::BeginBuild(size_t count, float cellSize, int workers) {
  // A cell size that is not a positive number (a crowd radius of 0) would make every cell number
  // undefined; such a grid serves no queries, but its build must stay defined.
  _cellSize = std::isfinite(cellSize) && cellSize > 0.0f ? cellSize : 1.0f;
  _cellsPerUnit = 1.0 / static_cast<double>(_cellSize);
  _positions.resize(count);
  _bucketOf.resize(count);
  _cellX.resize(count);
  _cellZ.resize(count);
  _extents.assign(static_cast<size_t>(std::max(1, workers)), Extent{});
}

void NeighbourGrid::NoteRecords(std::span<const PointTransformData> points, size_t begin, size_t end, int worker) {
  Extent e = _extents[static_cast<size_t>(worker)];
  for (size_t i = begin; i < end; ++i) {
    const engine::Vec3 p = points[i].CurrentPosition();
    _positions[i] = p;
    if (!Listed(points[i])) {
      _bucketOf[i] = kUnlisted;
    } else if (!Finite(p)) {
      _bucketOf[i] = kNonFinite;
    } else {
      _bucketOf[i] = kListed;
      const int64_t cx = Cell(p.x), cz = Cell(p.z);
      _cellX[i] = cx;
      _cellZ[i] = cz;
      e.minX = std::min(e.minX, cx);
      e.maxX = std::max(e.maxX, cx);
      e.minZ = std::min(e.minZ, cz);
      e.maxZ = std::max(e.maxZ, cz);
    }
  }
  _extents[static_cast<size_t>(worker)] = e;
}

void NeighbourGrid::FinishBuild(engine::JobSystem* jobs) {
  const size_t n = _bucketOf.size();
  Extent all;
  for (const Extent& e : _extents) {
    all.minX = std::min(all.minX, e.minX);
    all.maxX = std::max(all.maxX, e.maxX);
    all.minZ = std::min(all.minZ, e.minZ);
    all.maxZ = std::max(all.maxZ, e.maxZ);
  }
  if (all.minX > all.maxX) all = Extent{0, 0, 0, 0};  // nobody listed
  const double cells = (static_cast<double>(all.maxX) - all.minX + 1) * (static_cast<double>(all.maxZ) - all.minZ + 1);
  _dense = cells <= 4.0 * static_cast<double>(n) + 4096.0;  // a few cells per worker at most
  size_t buckets = 64;
  if (_dense) {
    _minX = all.minX;
    _minZ = all.minZ;
    _columns = all.maxX - all.minX + 1;
    _rows = all.maxZ - all.minZ + 1;
    buckets = static_cast<size_t>(_columns * _rows);
  } else {
    while (buckets < n * 2) buckets <<= 1;
    _mask = buckets - 1;
  }
  // Each record's bucket. What follows is a few tight loops over compact arrays, which one thread
  // does faster than a crowd of them for the crowds a level holds: the records' cells are spread over
  // the whole grid, and threads counting into shared cells would pass the counters' cache lines back
  // and forth. Only a crowd of many thousands is worth the worker threads, each on cells of its own.
  const bool inSlices = jobs && _dense && n >= kRecordsForSlices && _columns > 1 && jobs->ThreadCount() > 1;
  _nonFinite.clear();
  auto assignBuckets = [&](size_t begin, size_t end) {
    bool nonFinite = false;
    for (size_t i = begin; i < end; ++i) {
      if (_bucketOf[i] == kNonFinite) {
        nonFinite = true;
      } else if (_bucketOf[i] == kListed) {
        _bucketOf[i] = static_cast<uint32_t>(_dense ? DenseCell(_cellX[i], _cellZ[i]) : Bucket(_cellX[i], _cellZ[i]));
      }
    }
    return nonFinite;
  };
  bool anyNonFinite = false;
  if (inSlices) {
    const int chunks = jobs->ThreadCount();
    _chunkNonFinite.assign(static_cast<size_t>(chunks), 0);
    jobs->ParallelFor(chunks, 1, [&](int c, int /*worker*/) {
      const size_t chunk = static_cast<size_t>(c);
      const size_t parts = static_cast<size_t>(chunks);
      _chunkNonFinite[chunk] =
          assignBuckets(engine::PartStart(n, chunk, parts), engine::PartStart(n, chunk + 1, parts));
    });
    anyNonFinite = std::any_of(_chunkNonFinite.begin(), _chunkNonFinite.end(), [](uint8_t f) { return f != 0; });
  } else {
    anyNonFinite = assignBuckets(0, n);
  }
  if (anyNonFinite) {
    for (size_t i = 0; i < n; ++i) {
      if (_bucketOf[i] != kNonFinite) continue;
      _nonFinite.push_back(static_cast<int>(i));
      _bucketOf[i] = kUnlisted;  // listed apart, in _nonFinite
    }
  }
  GroupRecords(buckets, inSlices ? jobs : nullptr);
  FindPiles(buckets, inSlices ? jobs : nullptr);
}

void NeighbourGrid::GroupRecords(size_t buckets, engine::JobSystem* jobs) {
  if (_dense) {
    GroupDenseCells(buckets, jobs);
  } else {
    GroupHashedBuckets(buckets);
  }
}

void NeighbourGrid::GroupDenseCells(size_t cells, engine::JobSystem* jobs) {
  // A counting sort of the records by dense cell. With `jobs` the cells are cut into slices of whole
  // columns, one a task: each task reads every record's cell but counts, sums and fills only its own
  // cells, so no two threads share a counter; only the slices' totals are added up in between.
  const size_t n = _bucketOf.size();
  const size_t columns = static_cast<size_t>(_columns);
  const size_t slices = jobs ? std::clamp<size_t>(static_cast<size_t>(jobs->ThreadCount()), 1, columns) : 1;
  _slices.resize(slices);
  auto firstCell = [&](size_t slice) {
    return static_cast<uint32_t>(engine::PartStart(columns, slice, slices) * static_cast<size_t>(_rows));
  };
  _bucketStart.resize(cells + 1);
  auto forSlices = [&](auto&& body) {
    auto run = [&](int s, int /*worker*/) {
      const size_t slice = static_cast<size_t>(s);
      body(_slices[slice], firstCell(slice), firstCell(slice + 1));
    };
    if (slices > 1) {
      jobs->ParallelFor(static_cast<int>(slices), 1, run);
    } else {
      run(0, 0);
    }
  };
  // Counts, then running ends within the slice (the unlisted records' mark lies beyond every cell).
  forSlices([&](Slice& slice, uint32_t first, uint32_t end) {
    std::fill(_bucketStart.begin() + first, _bucketStart.begin() + end, 0u);
    for (size_t i = 0; i < n; ++i) {
      const uint32_t b = _bucketOf[i];
      if (b >= first && b < end) ++_bucketStart[b];
    }
    slice.crowded.clear();
    uint32_t running = 0;
    for (uint32_t b = first; b < end; ++b) {
      const uint32_t count = _bucketStart[b];
      if (count >= kPileSize) slice.crowded.push_back(b);  // may hold a pile
      running += count;
      _bucketStart[b] = running;
    }
    slice.total = running;
  });
  uint32_t total = 0;
  _crowdedBuckets.clear();
  for (Slice& slice : _slices) {
    slice.base = total;
    total += slice.total;
    _crowdedBuckets.insert(_crowdedBuckets.end(), slice.crowded.begin(), slice.crowded.end());
  }
  _bucketStart[cells] = total;
  _denseIndex.resize(total);
  _denseX.resize(total);
  _denseY.resize(total);
  _denseZ.resize(total);
  // The records, last to first, take the slot below their cell's end: every cell lists its records
  // in ascending order and ends up starting where its end was.
  forSlices([&](Slice& slice, uint32_t first, uint32_t end) {
    for (uint32_t b = first; b < end; ++b) _bucketStart[b] += slice.base;
    for (size_t i = n; i-- > 0;) {
      const uint32_t b = _bucketOf[i];
      if (b < first || b >= end) continue;
      const uint32_t e = --_bucketStart[b];
      _denseIndex[e] = static_cast<int>(i);
      _denseX[e] = _positions[i].x;
      _denseY[e] = _positions[i].y;
      _denseZ[e] = _positions[i].z;
    }
  });
}

void NeighbourGrid::FindPiles(size_t buckets, engine::JobSystem* jobs) {
  _piles.clear();
  _pileMembers.clear();
  auto bits = [](float v) { return engine::BitCast<uint32_t>(v); };
  auto before = [&](int a, int b) {  // by position's bits, then index: a pile's members end up in a run, ascending
    const engine::Vec3 &p = _positions[static_cast<size_t>(a)], &q = _positions[static_cast<size_t>(b)];
    if (bits(p.x) != bits(q.x)) return bits(p.x) < bits(q.x);
    if (bits(p.y) != bits(q.y)) return bits(p.y) < bits(q.y);
    if (bits(p.z) != bits(q.z)) return bits(p.z) < bits(q.z);
    return a < b;
  };
  auto samePlace = [&](int a, int b) {
    const engine::Vec3 &p = _positions[static_cast<size_t>(a)], &q = _positions[static_cast<size_t>(b)];
    return bits(p.x) == bits(q.x) && bits(p.y) == bits(q.y) && bits(p.z) == bits(q.z);
  };
  // Only buckets with enough records to hold a pile, as the grouping found them.
  const size_t crowded = _crowdedBuckets.size();
  for (size_t k = 0; k < crowded; ++k) {
    const size_t b = _crowdedBuckets[k];
    const uint32_t begin = _bucketStart[b], end = _bucketStart[b + 1];
    _pileScratch.clear();
    for (uint32_t e = begin; e < end; ++e) _pileScratch.push_back(_dense ? _denseIndex[e] : _entries[e].index);
    std::sort(_pileScratch.begin(), _pileScratch.end(), before);
    for (size_t run = 0; run < _pileScratch.size();) {
      size_t runEnd = run + 1;
      while (runEnd < _pileScratch.size() && samePlace(_pileScratch[run], _pileScratch[runEnd])) ++runEnd;
      if (runEnd - run >= kPileSize) {
        const size_t first = static_cast<size_t>(_pileScratch[run]);
        _piles.push_back(Pile{_cellX[first], _cellZ[first], static_cast<uint32_t>(_pileMembers.size()),
                              static_cast<uint32_t>(_pileMembers.size() + runEnd - run)});
        for (size_t k = run; k < runEnd; ++k) {
          _pileMembers.push_back(_pileScratch[k]);
          _bucketOf[static_cast<size_t>(_pileScratch[k])] = kUnlisted;  // listed in its pile instead
        }
      }
      run = runEnd;
    }
  }
  if (_piles.empty()) return;
  GroupRecords(buckets, jobs);
  std::sort(_piles.begin(), _piles.end(), [](const Pile& a, const Pile& b) {
    return a.cx != b.cx ? a.cx < b.cx : a.cz != b.cz ? a.cz < b.cz : a.first < b.first;
  });
}

void NeighbourGrid::GroupHashedBuckets(size_t buckets) {
  // The same counting sort as the dense cells', on one thread.
  _bucketStart.assign(buckets + 1, 0);
  for (const uint32_t b : _bucketOf) {
    if (b != kUnlisted) ++_bucketStart[b];
  }
  _crowdedBuckets.clear();
  uint32_t running = 0;
  for (size_t b = 0; b < buckets; ++b) {
    const uint32_t count = _bucketStart[b];
    if (count >= kPileSize) _crowdedBuckets.push_back(static_cast<uint32_t>(b));  // may hold a pile
    running += count;
    _bucketStart[b] = running;
  }
  _bucketStart[buckets] = running;
  _entries.resize(running);
  for (size_t i = _bucketOf.size(); i-- > 0;) {
    if (_bucketOf[i] != kUnlisted)
      _entries[--_bucketStart[_bucketOf[i]]] = Entry{_cellX[i], _cellZ[i], static_cast<int>(i)};
  }
}

void NeighbourGrid::Gather(const engine::Vec3& p, float reach, Candidates& candidates, float within) const {
  std::vector<int>& out = candidates.records;
  out.clear();
  candidates.piles.clear();
  // The cells' lists hold finite positions only: the ones not finite are added below, whatever `within`.
  const float withinSquared = within * within * 1.001f;
  auto near = [&](const engine::Vec3& q) {
    const engine::Vec3 d = q - p;
    return glm::dot(d, d) <= withinSquared;
  };
  // Every cell that overlaps the square of `reach` around p: a record in any other cell is farther
  // than `reach` from p on x or z.
  const int64_t x0 = Cell(p.x - reach), x1 = Cell(p.x + reach);
  const int64_t z0 = Cell(p.z - reach), z1 = Cell(p.z + reach);
  if (!_piles.empty()) {
    for (int64_t x = x0; x <= x1; ++x) {
      auto it = std::lower_bound(_piles.begin(), _piles.end(), std::pair{x, z0}, [](const Pile& k, const auto& cell) {
        return k.cx != cell.first ? k.cx < cell.first : k.cz < cell.second;
      });
      for (; it != _piles.end() && it->cx == x && it->cz <= z1; ++it) {
        candidates.piles.push_back(static_cast<int>(it - _piles.begin()));
      }
    }
  }
  if (_dense) {
    const int64_t cx0 = std::max(x0, _minX), cx1 = std::min(x1, _minX + _columns - 1);
    const int64_t cz0 = std::max(z0, _minZ), cz1 = std::min(z1, _minZ + _rows - 1);
    // The column's cells cz0..cz1 are consecutive: one run of entries a column. The runs' entries
    // are measured four at once, without a branch: every index is written, and the count moves on
    // past the near ones only.
    size_t room = 0;
    for (int64_t x = cx0; x <= cx1 && cz0 <= cz1; ++x) {
      room += _bucketStart[DenseCell(x, cz1) + 1] - _bucketStart[DenseCell(x, cz0)];
    }
    const size_t first = out.size();
    out.resize(first + room);
    int* const found = out.data() + first;
    size_t count = 0;
    const FloatLanes px = FloatLanes::Splat(p.x), py = FloatLanes::Splat(p.y), pz = FloatLanes::Splat(p.z);
    const FloatLanes limit = FloatLanes::Splat(withinSquared);
    for (int64_t x = cx0; x <= cx1 && cz0 <= cz1; ++x) {
      const uint32_t end = _bucketStart[DenseCell(x, cz1) + 1];
      uint32_t e = _bucketStart[DenseCell(x, cz0)];
      for (; e + FloatLanes::kCount <= end; e += FloatLanes::kCount) {
        const FloatLanes dx = FloatLanes::Load(&_denseX[e]) - px;
        const FloatLanes dy = FloatLanes::Load(&_denseY[e]) - py;
        const FloatLanes dz = FloatLanes::Load(&_denseZ[e]) - pz;
        // The squared distance summed as glm::dot sums it: (x² + y²) + z².
        const uint32_t bits = FloatLanes::LessEqualBits(dx * dx + dy * dy + dz * dz, limit);
        static_assert(FloatLanes::kCount == 4);
        found[count] = _denseIndex[e];
        count += bits & 1u;
        found[count] = _denseIndex[e + 1];
        count += (bits >> 1) & 1u;
        found[count] = _denseIndex[e + 2];
        count += (bits >> 2) & 1u;
        found[count] = _denseIndex[e + 3];
        count += bits >> 3;
      }
      for (; e < end; ++e) {
        found[count] = _denseIndex[e];
        count += near(engine::Vec3(_denseX[e], _denseY[e], _denseZ[e])) ? 1u : 0u;
      }
    }
    out.resize(first + count);
  } else {
    for (int64_t x = x0; x <= x1; ++x) {
      for (int64_t z = z0; z <= z1; ++z) {
        const size_t b = Bucket(x, z);
        for (uint32_t e = _bucketStart[b]; e < _bucketStart[b + 1]; ++e) {
          const Entry& entry = _entries[e];
          if (entry.cx == x && entry.cz == z && near(_positions[static_cast<size_t>(entry.index)])) {
            out.push_back(entry.index);
          }
        }
      }
    }
  }
  out.insert(out.end(), _nonFinite.begin(), _nonFinite.end());
  std::sort(out.begin(), out.end());
}

}  // namespace Source::Jobs
