#include "Source/Jobs/CrowdPointsCollisionJob.h"

#include <cmath>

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
  const Vec3 q = PointTransformDatas[static_cast<size_t>(j)].CurrentPosition();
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

void CrowdPointsCollisionJob::Execute(int index) const {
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

void CrowdPointsCollisionJob::Execute(int index, const NeighbourGrid& grid, std::vector<int>& scratch) const {
  PointTransformData r(PointTransformDatas[static_cast<size_t>(index)]);
  if (Unmoved(r.FollowState)) {
    ResultPointTransformDatas[static_cast<size_t>(index)] = r;
    return;
  }
  r.SetCurrentPosition(r.CurrentBounds().ClosestPoint(r.CurrentPosition()));
  uint32_t s = XorShift(static_cast<uint32_t>(index) + 1u);
  const int n = static_cast<int>(PointTransformDatas.size());
  const Vec3 start = r.CurrentPosition();
  // A record outside the candidates lies more than one cell (3 radii) from the start. While the
  // worker stays within half a radius of the start, such a record is more than 2.5 radii away,
  // beyond the 2 radii of a push, with room to spare for rounding.
  const float slack = 0.5f * Radius;
  bool exact = std::isfinite(start.x) && std::isfinite(start.y) && std::isfinite(start.z) && std::isfinite(Radius) &&
               Radius > 0.0f && grid.CellSize() >= CellSize();
  int next = 0;  // first index the full scan would visit next
  if (exact) {
    scratch.clear();
    grid.Gather(start, scratch);
    for (int j : scratch) {
      if (!Skips(index, j)) PushAway(r, j, s);
      next = j + 1;
      if (!(Distance(r.CurrentPosition(), start) <= slack)) {
        exact = false;
        break;
      }
    }
    if (exact) next = n;
  }
  for (int j = next; j < n; ++j) {
    if (!Skips(index, j)) PushAway(r, j, s);
  }
  ResultPointTransformDatas[static_cast<size_t>(index)] = r;
}

}  // namespace Source::Jobs
