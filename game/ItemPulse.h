#pragma once
/// Makes an object breathe: while enabled its scale swings to `toScale` and back for ever.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class ItemPulse final : public engine::Component {
 public:
  /// The uniform scale the object swells to.
  float toScale = 1.1f;
  /// The running pulse (empty while disabled).
  engine::Tween myTween;

  void OnEnable() override;
  /// Stops the pulse at the end of its swing: the object is left at `toScale`.
  void OnDisable() override;
  void Reflect(engine::FieldVisitor& v) override;
};
