/*
 * Brings each crowd object's transform to its record, easing in normal states and jumping in the
 * three listed below.
 */
#include "Source/Jobs/CrowdMoveToPointJob.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace Source::Jobs {

using Source::Structs_and_enums::EFollowState;

void CrowdMoveToPointJob::Execute(int index, engine::Transform& transform) const {
  const PointTransformData& rec = CrowdPositions[static_cast<size_t>(index)];
  const engine::Vec3 pos = transform.Position();
  // Also skips the rotation, so an object already in place keeps its heading.
  if (engine::VecEqual(pos, rec.CurrentPosition())) return;
  if (rec.FollowState == EFollowState::Teleportation || rec.FollowState == EFollowState::Disabled ||
      rec.FollowState == EFollowState::Spawn) {
    transform.SetPosition(rec.CurrentPosition());
    return;
  }
  // DeltaTime 0.02 covers a fifth of the gap; from 0.1 up the cap prevents overshoot.
  const float f = std::min(1.0f, std::max(0.0f, DeltaTime * 10.0f));
  transform.SetPosition(pos + (rec.CurrentPosition() - pos) * f);
  const engine::Quat target(rec.Rotation.w, rec.Rotation.x, rec.Rotation.y, rec.Rotation.z);
  transform.SetRotation(engine::SlerpClamped(transform.Rotation(), target, DeltaTime * 5.0f));
}

}  // namespace Source::Jobs
