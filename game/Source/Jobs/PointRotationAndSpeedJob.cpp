#include "Source/Jobs/PointRotationAndSpeedJob.h"

#include <algorithm>

namespace Source::Jobs {

using engine::Vec3;
using Source::Structs_and_enums::EFollowState;

void PointRotationAndSpeedJob::Execute(int index) const {
  PointTransformData c(PointTransformDatas[static_cast<size_t>(index)]);
  const PointTransformData& b = PointTransformDatasBeforeMove[static_cast<size_t>(index)];
  const Vec3 w = c.CurrentPosition() - b.CurrentPosition();
  const float moved = glm::length(w);
  // Look rotation along the movement: columns t = up x w (normalised), w x t and w itself.
  Vec3 t = Vec3(w.z, 0.0f, -w.x);
  t = t / glm::length(t);
  if (moved > 0.25f * Speed * DeltaTime) {
    engine::Quat q = engine::QuatFromColumns(t, glm::cross(w, t), w);
    c.Rotation = {q.x, q.y, q.z, q.w};
  }
  if (c.FollowState == EFollowState::FollowPlayer && b.FollowState != EFollowState::FollowPlayer) {
    c.NeedToPlayPickupFX = 1;
  }
  const float q8 = DeltaTime * (Speed * 0.125f);
  c.Speed = std::clamp((moved - q8) / (Speed * DeltaTime / c.FreeRideSpeed - q8), 0.0f, 1.0f);
  ResultPointTransformDatas[static_cast<size_t>(index)] = c;
}

}  // namespace Source::Jobs
