#pragma once
/// The label floating above a pickup zone: workers of the zone's trade taken in, out of those
/// needed ("2/5"), in the trade's colour. Every update plays a short pulse: the label swells and
/// flashes, and particles play.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
class Text;
}  // namespace engine

namespace Source::UI {

class WorkersProgress final : public engine::Component {
 public:
  engine::Ref<engine::Text> progressText;
  engine::Color colorTo = engine::Color::White();
  engine::Ref<engine::ParticleSystem> particles;

  void SetProgress(int current, int target, engine::Color32 color);
  void PlayPulse();

  void OnDestroy() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  /// Stops the particles and kills the pulse's tweens where they are.
  void KillFX();
};

}  // namespace Source::UI
