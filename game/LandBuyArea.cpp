/*
 * Sells a plot: Start shows the price and wires the button, and a click runs BuyLand, which
 * charges the profile, creates the building under the plot's own parent and destroys the plot. The
 * building takes over the plot's id and position before the plot goes.
 */
#include "LandBuyArea.h"

#include <fmt/format.h>

#include "Source/Building.h"
#include "Source/Controllers/GameController.h"
#include "Source/Feedback/GameFeedback.h"
#include "Source/PlayerProfile.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT(LandBuyArea)

void LandBuyArea::Reflect(engine::FieldVisitor& v) {
  v.Field("price", price);
  v.Field("buildingTemplate", buildingTemplate);
  v.Field("priceText", priceText);
  v.Field("button", button);
  v.Method("BuyLand", [this] { BuyLand(); });
}

void LandBuyArea::Start() {
  if (priceText) priceText->SetText(fmt::format("BUY {0}$", price));
  if (button) {
    // Cleared first, so that one click runs BuyLand once whatever was attached before.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(engine::WhileAlive(this, &LandBuyArea::BuyLand));
  }
}

void LandBuyArea::BuyLand() {
  Source::PlayerProfile* profile = Source::Controllers::GameController::GetProfile(GetEngine());
  // Everything is checked before the charge, so a refused purchase costs nothing. Money equal to
  // the price is enough.
  if (!profile || profile->Money() < price || !buildingTemplate) return;
  profile->SetMoney(profile->Money() - price);
  engine::Transform* parent = GetTransform().Parent();
  engine::GameObject& bought = GetEngine().Instantiate(*buildingTemplate.Get(), parent);
  // Numbered before its first frame, so it starts as a building of the level.
  if (auto* b = bought.GetComponent<Source::Building>()) b->_id = _id;
  bought.GetTransform().SetPosition(GetTransform().Position());
  Source::Feedback::GameFeedback::Of(GetEngine()).Play(Source::Feedback::EFeedbackEvent::LAND_BOUGHT);
  GetEngine().GetScene().Destroy(GetGameObject());
}
