/*
 * Turns a camera object's transform and lens fields into view and projection matrices, and uses
 * them to convert between world points and screen pixels. Both conversions start from the same
 * projection × view product, one using it as is and the other its inverse, so a change to either
 * matrix moves drawing and picking together. Matrices are rebuilt on each call; nothing is cached.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera)

void Camera::Reflect(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClip", nearClip);
  v.Field("farClip", farClip);
  v.Field("orthographic", orthographic);
  v.Field("orthographicSize", orthographicSize);
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Left-handed: the camera looks along its +z.
  Vec3 eye = t.Position();
  return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  if (orthographic) {
    // Half the view's height: a size of 5 at aspect 2 shows 20 by 10 world units.
    float h = orthographicSize;
    return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, float width, float height) const {
  Vec4 clip = ProjectionMatrix(width / height) * ViewMatrix() * Vec4(world, 1.0f);
  // Depth is measured in camera space because NDC z is not linear in distance under perspective.
  Vec3 local = GetTransform().InverseTransformPoint(world);
  // Under perspective w is 0 in the camera's own plane, and the tiny value keeps the division
  // finite. Points behind have a negative w and come out mirrored, so callers must check z.
  float w = clip.w != 0.0f ? clip.w : 1e-6f;
  Vec3 ndc = Vec3(clip) / w;
  return Vec3((ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height, local.z);
}

Ray Camera::ScreenPointToRay(const Vec2& screen, float width, float height) const {
  const Mat4 inverse = glm::inverse(ProjectionMatrix(width / height) * ViewMatrix());
  // Undoes the viewport step: x = 600 on a width of 800 gives 0.5.
  const Vec2 ndc(screen.x / width * 2.0f - 1.0f, screen.y / height * 2.0f - 1.0f);
  // The points of the near and far planes under the screen point.
  Vec4 nearPoint = inverse * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inverse * Vec4(ndc, 1.0f, 1.0f);
  // The inverse leaves w other than 1 under perspective, hence the divide. The ray starts on the
  // near plane, not at the eye.
  const Vec3 from = Vec3(nearPoint) / nearPoint.w;
  const Vec3 to = Vec3(farPoint) / farPoint.w;
  return Ray{from, glm::normalize(to - from)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Screen& s = GetGameObject().GetScene().Service<Screen>();
  return WorldToScreenPoint(world, static_cast<float>(s.Width()), static_cast<float>(s.Height()));
}

Camera* Camera::Main(Scene& scene) {
  Camera* main = nullptr;
  scene.ForEach<Camera>([&main](Camera& c) {
    if (!main && c.IsActiveAndEnabled() && c.GetGameObject().Tag() == "MainCamera") main = &c;
  });
  return main;
}

}  // namespace engine
