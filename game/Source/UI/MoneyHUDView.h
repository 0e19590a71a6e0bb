#pragma once
/// The HUD's money counter: the player's money, "250$", refreshed every frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace Source::UI {

class MoneyHUDView final : public engine::Component {
 public:
  engine::Ref<engine::Text> text;

  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source::UI
