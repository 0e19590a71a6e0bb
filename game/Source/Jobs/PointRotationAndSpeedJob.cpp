#include "Source/Jobs/PointRotationAndSpeedJob.h"

#include <algorithm>
#include <cmath>

namespace Source::Jobs {

using engine::Vec3;
using Source::Structs_and_enums::EFollowState;

void PointRotationAndSpeedJob::Execute(int index) const {
  Execute(index,
          Source::Structs_and_enums::PointBeforeMove::Of(PointTransformDatasBeforeMove[static_cast<size_t>(index)]));
}

void PointRotationAndSpeedJob::Execute(int index, const Source::Structs_and_enums::PointBeforeMove& b) const {
  PointTransformData c(PointTransformDatas[static_cast<size_t>(index)]);
  const Vec3 w = c.CurrentPosition() - b.position;
  const float moved = glm::length(w);
  // Look rotation along the movement: columns t = up x w (normalised), f x t and f. A flat move
  // converts exactly with f = w unscaled (kept so, bit for bit); a move with a vertical part needs
  // f of unit length, or the conversion leans the facing off the move.
  if (moved > 0.25f * Speed * DeltaTime) {
    const Vec3 f = w.y == 0.0f ? w : w / moved;
    Vec3 t = Vec3(f.z, 0.0f, -f.x);
    t = t / glm::length(t);
    engine::Quat q = engine::QuatFromColumns(t, glm::cross(f, t), f);
    // A purely vertical move has no horizontal direction to face: the worker keeps its facing.
    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) {
      c.Rotation = {q.x, q.y, q.z, q.w};
    }
  }
  if (c.FollowState == EFollowState::FollowPlayer && b.followState != EFollowState::FollowPlayer) {
    c.NeedToPlayPickupFX = 1;
  }
  // With no time passed (the game hidden, time scale 0) there is no step to compare with: the
  // worker keeps its last animation speed.
  const float q8 = DeltaTime * (Speed * 0.125f);
  const float fullStep = Speed * DeltaTime / c.FreeRideSpeed - q8;
  const float ratio = (moved - q8) / fullStep;
  if (fullStep > 0.0f && !std::isnan(ratio)) {
    c.Speed = std::clamp(ratio, 0.0f, 1.0f);
  } else if (!std::isfinite(c.Speed)) {
    c.Speed = 0.0f;
  }
  ResultPointTransformDatas[static_cast<size_t>(index)] = c;
}

}  // namespace Source::Jobs
