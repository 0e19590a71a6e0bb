#pragma once
/// A one-shot flourish for a label: particles burst while the text swells and flashes a colour.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
class Text;
}  // namespace engine

class TextPulse final : public engine::Component {
 public:
  engine::Ref<engine::Text> progressText;
  /// The colour the text flashes to before returning to its own.
  engine::Color colorTo = engine::Color::White();
  engine::Ref<engine::ParticleSystem> particles;

  /// Plays the particles; the text swells to 1.3 and flashes `colorTo`, 0.15 s out and 0.15 s back.
  void PlayPulse();
  void Reflect(engine::FieldVisitor& v) override;
};
