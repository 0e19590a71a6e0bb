/*
 * Fills in the win screen and carries out its single action. Setup must run before the button does
 * anything, as it is what connects the tap to Continue.
 */
#include "Source/UI/WinScreenView.h"

#include <fmt/format.h>

#include "Source/Controllers/GameController.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::WinScreenView, "WinScreenView")

namespace Source::UI {

void WinScreenView::Reflect(engine::FieldVisitor& v) {
  v.Field("continueButton", continueButton);
  v.Field("rewardText", rewardText);
  v.Field("levelText", levelText);
  v.Field("canvas", canvas);
}

void WinScreenView::Setup(int rewardValue, int levelNum, engine::Camera* uiCamera) {
  if (canvas) canvas->worldCamera = engine::Ref<engine::Camera>(uiCamera);
  if (rewardText) rewardText->SetText(fmt::format("{0}$", rewardValue));
  // Level 0 reads "LEVEL 1".
  if (levelText) levelText->SetText(fmt::format("LEVEL {0}", levelNum + 1));
  if (continueButton) {
    // Clearing first means a repeated Setup leaves one listener; with two, a single tap would run
    // Continue twice and advance two levels.
    continueButton->onClick.RemoveAllListeners();
    continueButton->onClick.AddListener(engine::WhileAlive(this, &WinScreenView::Continue));
  }
}

void WinScreenView::Continue() {
  // GetEngine() is called on this component again after Destroy, so the order relies on the object
  // outliving this call.
  GetEngine().GetScene().Destroy(GetGameObject());
  if (auto* game = Controllers::GameController::Instance(GetEngine())) game->NextLevel();
}

}  // namespace Source::UI
