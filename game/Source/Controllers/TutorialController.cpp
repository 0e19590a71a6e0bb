#include "Source/Controllers/TutorialController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::TutorialController, "TutorialController")

namespace Source::Controllers {

bool IsModal(ETutorialState s) {
  return s == ETutorialState::WELCOME || s == ETutorialState::BUILD_MORE_HOUSES ||
         s == ETutorialState::HAVE_MONEY_TO_MOVE || s == ETutorialState::FARM_ALMOST_COMPLETE ||
         s == ETutorialState::FARM_WILL_WORK || s == ETutorialState::COLLECT_MONEY_TO_COMPLETE;
}

void TutorialController::Reflect(engine::FieldVisitor& v) {
  v.Field("tutorialParent", tutorialParent);
  v.Field("bgButton", bgButton);
}

void TutorialController::SetState(ETutorialState newState) {
  GetEngine().Analytics().DesignEvent("Tutorial state changed.", {{"New State", engine::EnumName(newState)}}, false);
  state = newState;
}

void TutorialController::Show(bool value) {
  if (value && IsModal(state)) {
    StartRoutine(DelayedShow());
    return;
  }
  isEnabled = value;
}

engine::Routine TutorialController::DelayedShow() {
  if (bgButton) bgButton->interactable = false;
  co_await engine::WaitForSecondsRealtime{1.0f};
  isEnabled = true;
  co_await engine::WaitForSecondsRealtime{5.0f};
  if (bgButton) bgButton->interactable = true;
}

void TutorialController::Update() {
  if (tutorialParent) tutorialParent->SetActive(isEnabled);
}

}  // namespace Source::Controllers
