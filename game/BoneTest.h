#pragma once
/// Shows a bone's bind pose and current pose in the inspector: both are the bone's world-to-local
/// matrix times this object's local-to-world matrix, the first taken before the first frame, the
/// second every frame.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class BoneTest final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> bone;
  engine::Mat4 bindPose{1.0f};
  engine::Mat4 pose{1.0f};

  void Start() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  engine::Mat4 Relative() const;
};
