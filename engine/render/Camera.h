#pragma once
/// A perspective (or orthographic) camera. The main camera is the first live camera whose object
/// is tagged "MainCamera". Screen points are pixels from the bottom-left corner, z the distance in
/// front of the camera.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  /// World point to screen pixels (x, y) and depth z, on the engine's screen.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world, float screenWidth, float screenHeight) const;
  /// The ray from the camera through a screen point (pixels from the bottom-left corner), the
  /// inverse of WorldToScreenPoint: the points it passes through are drawn at that screen point.
  Ray ScreenPointToRay(const Vec2& screen, float screenWidth, float screenHeight) const;

  /// The main camera of the scene, or null.
  static Camera* Main(Scene& scene);
  /// The main camera of the engine's scene (defined with the engine, in loop/).
  static Camera* Main(Engine& engine);

  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
