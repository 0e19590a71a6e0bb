#pragma once
/// A plot where the player buys a building: "BUY {0}$" and a button. Buying spends the price and
/// puts the building in the plot's place with the plot's number.

#include <cstdint>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
namespace Source {
class Building;
}

class LandBuyArea final : public engine::Component {
 public:
  int32_t price = 0;
  engine::TemplateRef<Source::Building> buildingTemplate;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Button> button;
  int32_t _id = 0;

  void SetID(int32_t id) { _id = id; }
  void BuyLand();

  void Start() override;
  void Reflect(engine::FieldVisitor& v) override;
};
