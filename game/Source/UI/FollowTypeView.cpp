/*
 * Copies the leader's trade from the game controller to a HUD image. The trade is read again on
 * every fixed step, so the icon follows a change without any event, and a step with no controller
 * or no image does nothing.
 */
#include "Source/UI/FollowTypeView.h"

#include "Source/Controllers/GameController.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::FollowTypeView, "FollowTypeView")

namespace Source::UI {

using Source::Enums::EWorkerTypes;

void FollowTypeView::Reflect(engine::FieldVisitor& v) {
  v.Field("builderSprite", builderSprite);
  v.Field("cookSprite", cookSprite);
  v.Field("medicSprite", medicSprite);
  v.Field("farmerSprite", farmerSprite);
  v.Field("image", image);
}

void FollowTypeView::FixedUpdate() {
  auto* game = Controllers::GameController::Instance(GetEngine());
  if (!image || !game) return;
  // Starts empty, so a trade without a case below gets no icon.
  engine::AssetRef<engine::Sprite> icon;
  switch (game->GetPlayerPickupType()) {
    case EWorkerTypes::BUILDER: icon = builderSprite; break;
    case EWorkerTypes::COOK: icon = cookSprite; break;
    case EWorkerTypes::MEDIC: icon = medicSprite; break;
    case EWorkerTypes::FARMER: icon = farmerSprite; break;
    default: break;
  }
  const bool shown = game->GetPlayerPickupType() != EWorkerTypes::NONE;
  // For NONE the sprite is cleared as well as the image disabled, so no earlier trade's icon stays
  // behind.
  image->sprite = shown ? icon : engine::AssetRef<engine::Sprite>();
  image->SetEnabled(shown);
}

}  // namespace Source::UI
