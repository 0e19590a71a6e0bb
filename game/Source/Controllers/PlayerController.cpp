#include "Source/Controllers/PlayerController.h"

#include "Source/PlayerView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/input/PlayerInput.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::PlayerController, "PlayerController")

namespace Source::Controllers {

using Source::Enums::EWorkerTypes;

void PlayerController::Reflect(engine::FieldVisitor& v) {
  v.Field("playerCamera", playerCamera);
  v.Field("playerView", playerView);
  v.Field("playerInput", playerInput);
  v.Field("cameraPositionOffset", cameraPositionOffset);
  v.Field("onGotoComplete", onGotoComplete);
  v.Method("EnableUserInput", [this] { EnableUserInput(true); });
}

void PlayerController::ResetPlayer(const engine::Vec3& position) {
  _gotoPosition.reset();
  if (playerView) {
    playerView->GetTransform().SetPosition(position);
    playerView->SetType(EWorkerTypes::NONE);
  }
}

EWorkerTypes PlayerController::GetPickupType() const {
  return playerView ? playerView->currentPickupType : EWorkerTypes::NONE;
}

engine::Vec3 PlayerController::GetPlayerPosition() const {
  return playerView ? playerView->GetTransform().Position() : engine::Vec3(0.0f);
}

void PlayerController::ChangePickupType(EWorkerTypes type) {
  if (playerView) playerView->SetType(type);
}

}  // namespace Source::Controllers
