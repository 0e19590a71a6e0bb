#pragma once
/// A money gain on screen: a "+40$" label that pops up where the money came from (or at the
/// leader) and flies to the HUD's money counter, shrinking away as it arrives. It destroys itself.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}

namespace Source {

class MoneyPickupView final : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  engine::Sequence _showSequence;

  /// The label starts hidden; Show brings it up.
  void Awake() override;
  /// Starts the flight of `value` from the screen point of `from` (the leader when not given) to
  /// `to`, the money counter's position on the canvas. Without a UI rectangle nothing shows.
  void Show(int value, const engine::Vec3& to, std::optional<engine::Vec3> from = std::nullopt);
  /// Stops the flight where it is.
  void KillTweens();

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source
