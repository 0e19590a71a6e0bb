#pragma once
/// Turns its object every late frame to face the main camera, so what is printed on its front (the
/// side a camera looking along the object's forward sees) reads from wherever the object stands or
/// turns. It turns about the world's upright, then leans back by a share of the camera's downward
/// look: a board held up leans a little so it reads larger from above, a label faces the camera
/// squarely. It may also stand off its place towards the camera, so that a wall beside its owner
/// does not cut it; it then draws a little larger. Without a main camera it leaves the object as it
/// is.

#include <optional>

#include "engine/assets/FieldChecks.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class FaceCamera final : public engine::Component, public engine::FieldChecks {
 public:
  /// The share of the camera's downward look the object leans back by: 0 stays upright, 1 faces
  /// the camera squarely. From 0 to 1.
  float lean = 0.0f;
  /// Metres the object stands off its place (its position in its parent when it started) along the
  /// line to the camera; 0 or more.
  float towardCamera = 0.0f;

  /// The world rotation that faces a camera of this rotation (which has no roll) with this lean.
  static engine::Quat Facing(const engine::Quat& cameraRotation, float lean);

  void Start() override;
  void LateUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;
  std::optional<engine::Asset::FieldProblem> CheckFields() const override;

 private:
  engine::Vec3 _place{0.0f};
};
