#pragma once
/// Spins an object: every frame it turns by `rotateVector` about its own axes. The step is per
/// frame, not per second, so the speed follows the frame rate.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Rotation final : public engine::Component {
 public:
  /// Euler angles in degrees applied once per frame.
  engine::Vec3 rotateVector{0.0f};

  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;
};
