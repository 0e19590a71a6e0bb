#pragma once
/// A pointing arrow's nudge: while enabled the object slides along its local z to `toMove` and back
/// for ever. Its tweens are tagged with the component so that disabling finds them all.

#include "engine/core/Component.h"

namespace Visual::Scripts {

class ArrowAnimation final : public engine::Component {
 public:
  /// The local z position the arrow slides to.
  float toMove = 0.5f;

  void OnEnable() override;
  /// Completes and kills this component's tweens: the arrow is left at `toMove`.
  void OnDisable() override;
  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Visual::Scripts
