#include "Source/Controllers/CrowdPathFinder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "BoundsData.h"
#include "Source/Extensions_And_Helpers/RandomHelpers.h"
#include "Source/Jobs/CrowdPointsMoveJob.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"

namespace Source::Controllers {

using engine::Vec3;
using Source::Extensions_And_Helpers::RandomHelpers;
using Source::Structs_and_enums::EFollowState;

namespace {
constexpr int kBatch = 64;

uint64_t HashOfBits(const Box& b) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the six floats' bytes
  const auto* bytes = reinterpret_cast<const unsigned char*>(&b);
  for (size_t i = 0; i < sizeof(Box); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

bool FiniteBox(const Box& b) {
  return std::isfinite(b.center.x) && std::isfinite(b.center.y) && std::isfinite(b.center.z) &&
         std::isfinite(b.extents.x) && std::isfinite(b.extents.y) && std::isfinite(b.extents.z);
}

bool SameBits(const Box& a, const Box& b) { return std::memcmp(&a, &b, sizeof(Box)) == 0; }

/// The grid check: true when the record's position still lies in the cell its area is centred on.
bool PassesGridCheck(const Vec3& p, const Box& current) {
  const float gx = std::floor(p.x / 10.0f) * 10.0f;
  const float gz = std::floor(p.z / 10.0f) * 10.0f;
  return gx == current.center.x && gz == current.center.z;
}
}  // namespace

CrowdPathFinder::FollowCounts CrowdPathFinder::Run(std::span<PointTransformData> points,
                                                   const std::vector<BoundsData*>& areas, engine::Random& random,
                                                   engine::JobSystem& jobs,
                                                   const engine::JobSystem::RangeBody& alsoForRange) {
  if (areas.empty()) {
    // Nothing to find; the counts and the caller's work are still wanted.
    if (alsoForRange) alsoForRange(0, static_cast<int>(points.size()), 0);
    return Source::Jobs::CrowdPointsMoveJob::CountStates(points);
  }
  RefreshAreas(areas);
  const size_t n = points.size();
  // Hints only speed the searches up, so stale ones (the crowd changed) are harmless.
  _currentHints.resize(n, -1);
  _targetHints.resize(n, -1);
  _needsDraw.resize(n);
  _workerCounts.assign(static_cast<size_t>(jobs.ThreadCount()), WorkerCounts{});
  auto keepAreas = [&](int begin, int end, int worker) {
    // Parked workers all stand on one spot: the answer for the point asked last is kept.
    Vec3 lastPoint(std::numeric_limits<float>::quiet_NaN());
    size_t lastAnswer = 0;
    FollowCounts& counts = _workerCounts[static_cast<size_t>(worker)].counts;
    for (int i = begin; i < end; ++i) {
      const size_t k = static_cast<size_t>(i);
      _needsDraw[k] = KeepAreas(points[k], _currentHints[k], _targetHints[k], lastPoint, lastAnswer) ? 1 : 0;
      counts.Count(points[k]);
    }
    if (alsoForRange) alsoForRange(begin, end, worker);
  };
  // Handed over by a one-pointer capture, which the job system's std::function holds without allocating.
  jobs.ParallelForRanges(
      static_cast<int>(n), kBatch, [&keepAreas](int begin, int end, int worker) { keepAreas(begin, end, worker); },
      _affinity.For(jobs));
  for (size_t k = 0; k < n; ++k) {
    if (_needsDraw[k]) Draw(points[k], _currentHints[k], _targetHints[k], areas, random);
  }
  // The draws change target areas only: the counts stand.
  FollowCounts all;
  for (const WorkerCounts& w : _workerCounts) all += w.counts;
  return all;
}

bool CrowdPathFinder::KeepAreas(PointTransformData& r, int& currentHint, int& targetHint, Vec3& lastPoint,
                                size_t& lastAnswer) const {
  const Vec3 p = r.CurrentPosition();
  auto closest = [&]() -> size_t {
    if (!(p.x == lastPoint.x && p.y == lastPoint.y && p.z == lastPoint.z)) {
      lastPoint = p;
      lastAnswer = ClosestArea(p, currentHint);
    }
    currentHint = static_cast<int>(lastAnswer);
    return lastAnswer;
  };
  if (FirstEqual(r.CurrentBounds(), currentHint) < 0) r.SetCurrentBounds(_areaBoxes[closest()]);
  if (!PassesGridCheck(p, r.CurrentBounds())) r.SetCurrentBounds(_areaBoxes[closest()]);
  const bool targetRegistered = FirstEqual(r.TargetBounds, targetHint) >= 0;
  if (!targetRegistered) return true;
  return r.FollowState == EFollowState::FreeRide && engine::VecEqual(r.CurrentBounds().center, r.TargetBounds.center);
}

void CrowdPathFinder::Draw(PointTransformData& r, int& currentHint, int& targetHint,
                           const std::vector<BoundsData*>& areas, engine::Random& random) {
  if (FirstEqual(r.TargetBounds, targetHint) < 0) {
    const int current = FirstEqual(r.CurrentBounds(), currentHint);
    if (current >= 0) {
      const auto& links = areas[static_cast<size_t>(current)]->Connections;
      if (!links.empty()) {
        const engine::Ref<BoundsData>& drawn = RandomHelpers::RandomElement(random, links);
        if (drawn) r.TargetBounds = drawn->GetBounds();
      }
    }
  }
  if (r.FollowState == EFollowState::FreeRide && engine::VecEqual(r.CurrentBounds().center, r.TargetBounds.center)) {
    const int current = FirstEqual(r.CurrentBounds(), currentHint);
    if (current >= 0) {
      const auto& neighbours = areas[static_cast<size_t>(current)]->OtherNeighbours(_neighbourScratch);
      if (!neighbours.empty()) r.TargetBounds = RandomHelpers::RandomElement(random, neighbours)->GetBounds();
    }
  }
}

int CrowdPathFinder::FirstEqual(const Box& box, int& hint) const {
  const size_t k = _areaBoxes.size();
  if (FiniteBox(box)) {
    if (hint >= 0 && static_cast<size_t>(hint) < k && SameBits(_areaBoxes[static_cast<size_t>(hint)], box)) {
      return _firstEqualArea[static_cast<size_t>(hint)];
    }
    // A bit-for-bit copy of area a is equal to exactly the areas equal to a.
    const uint64_t h = HashOfBits(box);
    auto it = std::lower_bound(_areaHashes.begin(), _areaHashes.end(), std::pair<uint64_t, int>{h, -1});
    for (; it != _areaHashes.end() && it->first == h; ++it) {
      const size_t area = static_cast<size_t>(it->second);
      if (SameBits(_areaBoxes[area], box)) {
        hint = static_cast<int>(area);
        return _firstEqualArea[area];
      }
    }
  }
  // Anything else (a box merely close to an area's, a NaN box) by the tolerant scan.
  for (size_t i = 0; i < k; ++i) {
    if (_areaBoxes[i] == box) return static_cast<int>(i);
  }
  return -1;
}

void CrowdPathFinder::RefreshAreas(const std::vector<BoundsData*>& areas) {
  const size_t k = areas.size();
  _freshAreaBoxes.resize(k);
  for (size_t i = 0; i < k; ++i) _freshAreaBoxes[i] = areas[i]->GetBounds();
  if (_freshAreaBoxes.size() != _areaBoxes.size() ||
      std::memcmp(_freshAreaBoxes.data(), _areaBoxes.data(), k * sizeof(Box)) != 0) {
    _areaBoxes.swap(_freshAreaBoxes);
    RebuildAreaLookups();
  }
}

void CrowdPathFinder::RebuildAreaLookups() {
  const size_t k = _areaBoxes.size();
  _firstEqualArea.resize(k);
  for (size_t i = 0; i < k; ++i) {
    int first = -1;
    for (size_t j = 0; j <= i && first < 0; ++j) {
      if (_areaBoxes[j] == _areaBoxes[i]) first = static_cast<int>(j);
    }
    _firstEqualArea[i] = first;  // -1 only for a box not equal to itself (NaN)
  }
  _areaHashes.resize(k);
  for (size_t i = 0; i < k; ++i) _areaHashes[i] = {HashOfBits(_areaBoxes[i]), static_cast<int>(i)};
  std::sort(_areaHashes.begin(), _areaHashes.end());
  // Per area, the later areas that touch it, or come within a millimetre of it (where a distance
  // to an area is measured as zero, the point lies in the area or as good as on its border).
  _laterTouchingStart.assign(k + 1, 0);
  _laterTouching.clear();
  for (size_t i = 0; i < k; ++i) {
    Box grown = _areaBoxes[i];
    grown.Expand(0.002f);
    for (size_t j = i + 1; j < k; ++j) {
      if (grown.Intersects(_areaBoxes[j])) _laterTouching.push_back(static_cast<int>(j));
    }
    _laterTouchingStart[i + 1] = static_cast<uint32_t>(_laterTouching.size());
  }
  BuildAreaIndex();
}

void CrowdPathFinder::BuildAreaIndex() {
  // A grid over the areas' boxes: each cell lists the areas that overlap it or its neighbours,
  // so that the closest-area search for a point inside an area looks at a few areas only.
  const size_t k = _areaBoxes.size();
  _areaCellStart.clear();
  _areaCells.clear();
  if (k == 0) return;
  Vec3 lo = _areaBoxes[0].Min(), hi = _areaBoxes[0].Max();
  float size = 1.0f;
  for (const Box& b : _areaBoxes) {
    lo = glm::min(lo, b.Min());
    hi = glm::max(hi, b.Max());
    size = std::max({size, b.Size().x, b.Size().z});
  }
  if (!std::isfinite(lo.x) || !std::isfinite(lo.z) || !std::isfinite(hi.x) || !std::isfinite(hi.z)) return;
  _areaCellSize = size;
  _areaOrigin = lo;
  _areaColumns = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / size)) + 1);
  _areaRows = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / size)) + 1);
  if (static_cast<int64_t>(_areaColumns) * _areaRows > 1 << 20) return;  // degenerate layout: scan instead
  const size_t cells = static_cast<size_t>(_areaColumns) * static_cast<size_t>(_areaRows);
  _areaCellStart.assign(cells + 1, 0);
  auto forCells = [&](const Box& b, auto&& fn) {
    int x0 = static_cast<int>((b.Min().x - lo.x) / size), x1 = static_cast<int>((b.Max().x - lo.x) / size);
    int z0 = static_cast<int>((b.Min().z - lo.z) / size), z1 = static_cast<int>((b.Max().z - lo.z) / size);
    for (int x = std::max(0, x0 - 1); x <= std::min(_areaColumns - 1, x1 + 1); ++x) {
      for (int z = std::max(0, z0 - 1); z <= std::min(_areaRows - 1, z1 + 1); ++z) {
        fn(static_cast<size_t>(x) * static_cast<size_t>(_areaRows) + static_cast<size_t>(z));
      }
    }
  };
  for (const Box& b : _areaBoxes) forCells(b, [&](size_t c) { ++_areaCellStart[c + 1]; });
  for (size_t c = 0; c < cells; ++c) _areaCellStart[c + 1] += _areaCellStart[c];
  _areaCells.resize(_areaCellStart[cells]);
  _areaCellFill.assign(_areaCellStart.begin(), _areaCellStart.end() - 1);
  for (size_t i = 0; i < k; ++i)
    forCells(_areaBoxes[i], [&](size_t c) { _areaCells[_areaCellFill[c]++] = static_cast<int>(i); });
}

size_t CrowdPathFinder::ClosestArea(const Vec3& p, int hint) const {
  // Inside an area the nearest distance is 0 and the answer is the last area at distance 0. When
  // the hinted area holds the point, that is the hint or the last of the later areas touching it
  // that holds the point too; otherwise it must overlap the point's cell; elsewhere, the full scan.
  const size_t k = _areaBoxes.size();
  if (hint >= 0 && static_cast<size_t>(hint) < k && _areaBoxes[static_cast<size_t>(hint)].Distance(p) == 0.0f &&
      _laterTouchingStart.size() == k + 1) {
    const size_t area = static_cast<size_t>(hint);
    for (uint32_t e = _laterTouchingStart[area + 1]; e > _laterTouchingStart[area]; --e) {
      const int later = _laterTouching[e - 1];
      if (_areaBoxes[static_cast<size_t>(later)].Distance(p) == 0.0f) return static_cast<size_t>(later);
    }
    return area;
  }
  int inside = LastAreaContaining(p);
  if (inside >= 0) return static_cast<size_t>(inside);
  float best = std::numeric_limits<float>::max();
  size_t index = 0;
  for (size_t i = 0; i < _areaBoxes.size(); ++i) {
    float d = _areaBoxes[i].Distance(p);
    if (d <= best) {
      best = d;
      index = i;
    }
  }
  return index;
}

int CrowdPathFinder::LastAreaContaining(const Vec3& p) const {
  if (_areaCellStart.empty()) return -1;
  float fx = (p.x - _areaOrigin.x) / _areaCellSize, fz = (p.z - _areaOrigin.z) / _areaCellSize;
  if (!(fx >= 0.0f && fz >= 0.0f && fx < static_cast<float>(_areaColumns) && fz < static_cast<float>(_areaRows)))
    return -1;
  size_t cell = static_cast<size_t>(static_cast<int>(fx)) * static_cast<size_t>(_areaRows) +
                static_cast<size_t>(static_cast<int>(fz));
  // A cell lists its areas in registration order: from the last one back, the first that contains
  // the point (as the scan measures it) is the answer.
  for (size_t e = _areaCellStart[cell + 1]; e > _areaCellStart[cell]; --e) {
    const int i = _areaCells[e - 1];
    if (_areaBoxes[static_cast<size_t>(i)].Distance(p) == 0.0f) return i;
  }
  return -1;
}

}  // namespace Source::Controllers
