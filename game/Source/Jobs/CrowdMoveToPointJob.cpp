/*
 * Eases a character's position and rotation toward its crowd record, or places it at once in some
 * follow states. The transform overload runs the same step on copies and writes back what changed.
 */
#include "Source/Jobs/CrowdMoveToPointJob.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace Source::Jobs {

using Source::Structs_and_enums::EFollowState;

void CrowdMoveToPointJob::Execute(int index, engine::Vec3& position, engine::Quat& rotation) const {
  const PointTransformData& rec = CrowdPositions[static_cast<size_t>(index)];
  if (engine::VecEqual(position, rec.CurrentPosition())) return;
  if (rec.FollowState == EFollowState::Teleportation || rec.FollowState == EFollowState::Disabled ||
      rec.FollowState == EFollowState::Spawn) {
    position = rec.CurrentPosition();
    return;
  }
  // The share of the remaining gap closed this step: 0.2 at 0.02 s, and all of it from 0.1 s on,
  // so a long frame cannot overshoot.
  const float f = std::min(1.0f, std::max(0.0f, DeltaTime * 10.0f));
  position = position + (rec.CurrentPosition() - position) * f;
  const engine::Quat target(rec.Rotation.w, rec.Rotation.x, rec.Rotation.y, rec.Rotation.z);
  rotation = engine::SlerpClamped(rotation, target, DeltaTime * 5.0f);
}

void CrowdMoveToPointJob::Execute(int index, engine::Transform& transform) const {
  engine::Vec3 position = transform.Position();
  engine::Quat rotation = transform.Rotation();
  const engine::Vec3 before = position;
  const engine::Quat turnedFrom = rotation;
  Execute(index, position, rotation);
  // Exact comparison, so an unchanged value causes no write to the transform.
  if (position != before) transform.SetPosition(position);
  if (rotation != turnedFrom) transform.SetRotation(rotation);
}

}  // namespace Source::Jobs
