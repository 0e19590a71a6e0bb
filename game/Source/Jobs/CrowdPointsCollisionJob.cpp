#include "Source/Jobs/CrowdPointsCollisionJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Source/Extensions_And_Helpers/MathHelpers.h"
#include "Source/Jobs/CrowdJobMath.h"

namespace Source::Jobs {

using engine::Vec3;
using Source::Extensions_And_Helpers::MathHelpers;
using Source::Structs_and_enums::EFollowState;

namespace {
bool Unmoved(EFollowState s) {
  return s == EFollowState::FollowInsideBuilding || s == EFollowState::Disabled || s == EFollowState::Spawn;
}
}  // namespace

bool CrowdPointsCollisionJob::Skips(int index, int j) const {
  if (j == index) return true;
  EFollowState s = PointTransformDatas[static_cast<size_t>(j)].FollowState;
  return s == EFollowState::Disabled || s == EFollowState::Spawn;
}

void CrowdPointsCollisionJob::PushAway(PointTransformData& r, int j, uint32_t& s) const {
  PushAway(r, PointTransformDatas[static_cast<size_t>(j)].CurrentPosition(), s);
}

void CrowdPointsCollisionJob::PushAway(PointTransformData& r, const Vec3& q, uint32_t& s) const {
  float d = Distance(r.CurrentPosition(), q);
  float h = MathHelpers::ClampedMap(d, Radius, 2.0f * Radius, 1.0f, 0.0f);
  if (d > 2.0f * Radius) return;
  if (d == 0.0f) {
    Vec3 o = JitterOffset(Fraction(s), 0.01f);
    r.SetCurrentPosition(r.CurrentPosition() + o);
    s = XorShift(s);
    d = glm::length(o);
  }
  Vec3 diff = r.CurrentPosition() - q;
  r.SetCurrentPosition(r.CurrentPosition() + diff / glm::length(diff) * (2.0f * Radius - d) * h);
}

void CrowdPointsCollisionJob::ExecuteFullScan(int index) const {
  PointTransformData r(PointTransformDatas[static_cast<size_t>(index)]);
  if (!Unmoved(r.FollowState)) {
    r.SetCurrentPosition(r.CurrentBounds().ClosestPoint(r.CurrentPosition()));
    uint32_t s = XorShift(static_cast<uint32_t>(index) + 1u);
    const int n = static_cast<int>(PointTransformDatas.size());
    for (int j = 0; j < n; ++j) {
      if (!Skips(index, j)) PushAway(r, j, s);
    }
  }
  ResultPointTransformDatas[static_cast<size_t>(index)] = r;
}

int CrowdPointsCollisionJob::Execute(int index, const NeighbourGrid& grid, NeighbourGrid::Candidates& scratch,
                                     std::vector<uint32_t>& cursors) const {
  PointTransformData r(PointTransformDatas[static_cast<size_t>(index)]);
  if (Unmoved(r.FollowState)) {
    ResultPointTransformDatas[static_cast<size_t>(index)] = r;
    return 0;
  }
  r.SetCurrentPosition(r.CurrentBounds().ClosestPoint(r.CurrentPosition()));
  uint32_t s = XorShift(static_cast<uint32_t>(index) + 1u);
  const int n = static_cast<int>(PointTransformDatas.size());
  int measured = 0;
  auto fullScanFrom = [&](int first) {
    for (int j = first; j < n; ++j) {
      if (!Skips(index, j)) {
        PushAway(r, j, s);
        ++measured;
      }
    }
  };
  // A record left out of the candidates of an anchor lies more than `reach` (2.6 radii) from it.
  // While the worker stays within half a radius of the anchor, such a record is more than 2.1 radii
  // away: beyond the 2 radii of a push, with room to spare for rounding. When the pushes carry the
  // worker farther, the candidates are gathered again around where it is now, and the scan goes on
  // after the last record it visited, in the same order as the full scan.
  const float slack = 0.5f * Radius;
  const float reach = 2.6f * Radius;
  const float beyondPush = 4.0f * Radius * Radius * 1.001f;
  // A grid of cells much smaller than the reach would make every query visit many cells.
  if (!(std::isfinite(Radius) && Radius > 0.0f && grid.CellSize() >= CellSize())) {
    fullScanFrom(0);
    ResultPointTransformDatas[static_cast<size_t>(index)] = r;
    return measured;
  }
  // A pile's members all stand on one spot, and a push depends only on the worker's position, its
  // jitter state and that spot. So once a push from a pile has left the worker exactly as it was,
  // so would the push of every other member: the pile rests (its members are passed over) until the
  // worker moves. This keeps a crowd on one spot linear, with the full scan's result.
  constexpr uint32_t kResting = UINT32_MAX;
  int next = 0;  // the full scan's next index
  while (next < n) {
    const Vec3 anchor = r.CurrentPosition();
    if (!Finite(anchor)) {
      fullScanFrom(next);
      break;
    }
    grid.Gather(anchor, reach, scratch, reach);
    const size_t piles = scratch.piles.size();
    cursors.resize(piles);
    auto cursorAtNext = [&](size_t k) {
      std::span<const int> members = grid.PileMembers(scratch.piles[k]);
      return static_cast<uint32_t>(std::lower_bound(members.begin(), members.end(), next) - members.begin());
    };
    for (size_t k = 0; k < piles; ++k) cursors[k] = cursorAtNext(k);
    auto it = std::lower_bound(scratch.records.begin(), scratch.records.end(), next);
    bool drifted = false;
    for (;;) {
      // The next candidate in array order: the records' next one or a pile's, whichever is lower.
      int j = it != scratch.records.end() ? *it : n;
      size_t from = piles;  // the records' list
      for (size_t k = 0; k < piles; ++k) {
        if (cursors[k] == kResting) continue;
        std::span<const int> members = grid.PileMembers(scratch.piles[k]);
        if (cursors[k] < members.size() && members[cursors[k]] < j) {
          j = members[cursors[k]];
          from = k;
        }
      }
      if (j >= n) break;  // no candidate left: the rest of the crowd is out of reach
      if (from == piles) {
        ++it;
      } else {
        ++cursors[from];
      }
      next = j + 1;
      if (j == index) continue;
      ++measured;
      // Many candidates of a query lie beyond a push: a squared distance clearly above
      // (2 radii)^2 means the push's own test (d > 2 radii) would leave the worker where it is,
      // so it is skipped without a square root. Near the edge the push itself decides.
      const Vec3 q = grid.Position(j);  // the grid lists no record Skips would skip
      const Vec3 diff = r.CurrentPosition() - q;
      bool moved = false;
      if (!(glm::dot(diff, diff) > beyondPush)) {
        const Vec3 wasAt = r.CurrentPosition();
        const EFollowState wasFollowing = r.FollowState;
        const uint32_t wasState = s;
        PushAway(r, q, s);
        moved = s != wasState || r.FollowState != wasFollowing ||
                std::memcmp(&r.CurrentPosition(), &wasAt, sizeof(Vec3)) != 0;
      }
      if (!moved) {
        if (from != piles) cursors[from] = kResting;
        continue;
      }
      for (size_t k = 0; k < piles; ++k) {
        if (cursors[k] == kResting) cursors[k] = cursorAtNext(k);  // the worker moved: resting piles wake
      }
      if (!(Distance(r.CurrentPosition(), anchor) <= slack)) {
        drifted = true;
        break;
      }
    }
    if (!drifted) break;
  }
  ResultPointTransformDatas[static_cast<size_t>(index)] = r;
  return measured;
}

}  // namespace Source::Jobs
