#pragma once
/// The finish's glow: while enabled the sprite's transparency swings to 0.85 and back for ever.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class SpriteRenderer;
}

class PulseFinish final : public engine::Component {
 public:
  /// The sprite whose alpha pulses.
  engine::Ref<engine::SpriteRenderer> glow;
  /// The running pulse (empty while disabled or without a glow).
  engine::Tween myTween;

  void OnEnable() override;
  /// Stops the pulse at the end of its swing: the glow is left at alpha 0.85.
  void OnDisable() override;
  void Reflect(engine::FieldVisitor& v) override;
};
