#include "FaceCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT(FaceCamera)

using engine::Vec3;

void FaceCamera::Reflect(engine::FieldVisitor& v) {
  v.Field("lean", lean);
  v.Field("towardCamera", towardCamera);
}

std::optional<engine::Asset::FieldProblem> FaceCamera::CheckFields() const {
  if (!(lean >= 0.0f && lean <= 1.0f)) {
    return engine::Asset::FieldProblem{"lean", "expected a share from 0 to 1, found " + std::to_string(lean)};
  }
  if (!(towardCamera >= 0.0f)) {
    return engine::Asset::FieldProblem{"towardCamera",
                                       "expected 0 metres or more, found " + std::to_string(towardCamera)};
  }
  return std::nullopt;
}

engine::Quat FaceCamera::Facing(const engine::Quat& cameraRotation, float lean) {
  const Vec3 forward = cameraRotation * Vec3(0, 0, 1);
  // The camera's view direction laid flat; a camera looking straight down has none, and then its
  // up (the top of the screen, laid flat) stands in for it.
  Vec3 flat(forward.x, 0.0f, forward.z);
  if (glm::dot(flat, flat) < 1e-6f) {
    const Vec3 up = cameraRotation * Vec3(0, 1, 0);
    flat = Vec3(up.x, 0.0f, up.z);
  }
  if (glm::dot(flat, flat) < 1e-6f) return engine::IdentityQuat();
  const float downDegrees = glm::degrees(std::asin(std::clamp(-forward.y, -1.0f, 1.0f)));
  return engine::LookRotation(glm::normalize(flat)) * engine::QuatFromEuler(Vec3(downDegrees * lean, 0.0f, 0.0f));
}

void FaceCamera::Start() { _place = GetTransform().LocalPosition(); }

void FaceCamera::LateUpdate() {
  // The camera's rotation, not its position: it never turns while it follows the leader, so the
  // result does not depend on whether the camera has moved yet this frame.
  const engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!camera) return;
  const engine::Quat cameraRotation = camera->GetTransform().Rotation();
  engine::Transform& t = GetTransform();
  t.SetRotation(Facing(cameraRotation, lean));
  if (towardCamera > 0.0f) {
    const engine::Transform* parent = t.Parent();
    const Vec3 place = parent ? parent->TransformPoint(_place) : _place;
    t.SetPosition(place - cameraRotation * Vec3(0, 0, 1) * towardCamera);
  }
}
