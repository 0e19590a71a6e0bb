#pragma once
/// Blends a pose constraint (a character holding up a sign) over the animated pose: weight 0
/// leaves the animation alone, 1 applies the constraint fully. The constraint turns each target
/// transform, found by its path from this object's parent, to a local rotation; it is applied in
/// the late frame, after the animators have posed the bones and before the skinned meshes are drawn.
///
///   {"type": "RigWeight", "fields": {"targets": [
///     {"path": "Body/Hips/Spine/Chest/RightUpperArm", "rotation": [0, 0, 165]}]}}

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RigWeight final : public Component {
 public:
  struct Target {
    std::string path;
    Vec3 rotation{0.0f};  // Euler degrees of the constrained local rotation
    void Reflect(FieldVisitor& v);
  };

  float weight = 0.0f;
  std::vector<Target> targets;

  void LateUpdate() override;
  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
