#pragma once
/// Blends a pose constraint (the leader holding up its sign) over the animated pose:
/// weight 0 leaves the animation alone, 1 applies the constraint fully.

#include "engine/core/Component.h"

namespace engine {

class RigWeight final : public Component {
 public:
  float weight = 0.0f;
  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
