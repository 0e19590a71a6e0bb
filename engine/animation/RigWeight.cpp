/*
 * Turns the target bones towards fixed rotations each late frame, by the clamped weight.
 */
#include "engine/animation/RigWeight.h"

#include <algorithm>

#include "engine/animation/AnimationClip.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RigWeight)

void RigWeight::Target::Reflect(FieldVisitor& v) {
  v.Field("path", path);
  v.Field("rotation", rotation);
}

void RigWeight::LateUpdate() {
  const float w = std::clamp(weight, 0.0f, 1.0f);
  if (w <= 0.0f) return;
  Transform* root = GetTransform().Parent();
  if (!root) root = &GetTransform();
  for (const Target& t : targets) {
    if (Transform* bone = FindTransformPath(*root, t.path)) {
      // The slerp starts from the rotation the bone has now, so a partial weight holds still only
      // if something poses the bone anew each frame; otherwise it creeps towards the target.
      bone->SetLocalRotation(SlerpClamped(bone->LocalRotation(), QuatFromEuler(t.rotation), w));
    }
  }
}

void RigWeight::Reflect(FieldVisitor& v) {
  v.Field("weight", weight);
  v.Field("targets", targets);
}

}  // namespace engine
