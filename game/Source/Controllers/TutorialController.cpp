/*
 * Keeps the tutorial in a few fields (state, isEnabled, objectToPoint) that other methods change,
 * and Update turns them into visible panels, the arrow and the leader's freedom to move on every
 * frame. Set the state before calling Show(true), because Show reads it to choose between showing
 * at once and starting the delayed routine. A tap then either closes the overlay or changes the
 * state, and the next Update applies the result.
 */
#include "Source/Controllers/TutorialController.h"

#include <algorithm>
#include <cmath>

#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::TutorialController, "TutorialController")

namespace Source::Controllers {

// The steps that hold the leader while the overlay is enabled. ButtonPressed handles these same
// steps; one added here without a case there could not be tapped away.
bool IsModal(ETutorialState s) {
  return s == ETutorialState::WELCOME || s == ETutorialState::BUILD_MORE_HOUSES ||
         s == ETutorialState::HAVE_MONEY_TO_MOVE || s == ETutorialState::FARM_ALMOST_COMPLETE ||
         s == ETutorialState::FARM_WILL_WORK || s == ETutorialState::COLLECT_MONEY_TO_COMPLETE;
}

void TutorialController::Reflect(engine::FieldVisitor& v) {
  v.Field("isEnabled", isEnabled);
  v.Field("tapToContinueButton", tapToContinueButton);
  v.Field("arrowRectTransform", arrowRectTransform);
  v.Field("tutorialParent", tutorialParent);
  v.Field("bgButton", bgButton);
  v.Field("welcome", welcome);
  v.Field("moveHere", moveHere);
  v.Field("findBuilders", findBuilders);
  v.Field("bringBuilders", bringBuilders);
  v.Field("buildMoreHouses", buildMoreHouses);
  v.Field("haveMoneyToMove", haveMoneyToMove);
  v.Field("findTaxi", findTaxi);
  v.Field("farmAlmostComplete", farmAlmostComplete);
  v.Field("farmWillWork", farmWillWork);
  v.Field("goToTheFarm", goToTheFarm);
  v.Field("collectMoneyToComplete", collectMoneyToComplete);
  v.Field("tapToContinueTexts", tapToContinueTexts);
  v.Field("objectToPoint", objectToPoint);
  v.Field("state", state);
}

engine::GameObject* TutorialController::PanelOf(ETutorialState s) const {
  switch (s) {
    case ETutorialState::WELCOME: return welcome.Get();
    case ETutorialState::MOVE_HERE: return moveHere.Get();
    case ETutorialState::FIND_BUILDERS: return findBuilders.Get();
    case ETutorialState::BRING_BUILDERS: return bringBuilders.Get();
    case ETutorialState::BUILD_MORE_HOUSES: return buildMoreHouses.Get();
    case ETutorialState::HAVE_MONEY_TO_MOVE: return haveMoneyToMove.Get();
    case ETutorialState::FIND_A_TAXI: return findTaxi.Get();
    case ETutorialState::FARM_ALMOST_COMPLETE: return farmAlmostComplete.Get();
    case ETutorialState::FARM_WILL_WORK: return farmWillWork.Get();
    case ETutorialState::GO_TO_THE_FARM: return goToTheFarm.Get();
    case ETutorialState::COLLECT_MONEY_TO_COMPLETE: return collectMoneyToComplete.Get();
  }
  return nullptr;
}

void TutorialController::SetState(ETutorialState newState) {
  GetEngine().Analytics().DesignEvent("Tutorial state changed.", {{"New State", engine::EnumName(newState)}}, false);
  state = newState;
}

// For a modal step isEnabled is left as it was until the routine sets it, so a caller that wants
// the overlay hidden during the delay must turn it off first.
void TutorialController::Show(bool value) {
  if (value && IsModal(state)) {
    StartRoutine(DelayedShow());
    return;
  }
  isEnabled = value;
}

// Locks the background button at once, enables the overlay after 1 second and allows the tap 5
// seconds later, 6 in all. The waits run in real time, so a changed game time scale does not
// stretch them.
engine::Routine TutorialController::DelayedShow() {
  if (bgButton) bgButton->interactable = false;
  SetActiveTapToContinue(false);
  co_await engine::WaitForSecondsRealtime{1.0f};
  isEnabled = true;
  co_await engine::WaitForSecondsRealtime{5.0f};
  if (bgButton) bgButton->interactable = true;
  SetActiveTapToContinue(true);
}

void TutorialController::SetActiveTapToContinue(bool value) {
  for (const auto& hint : tapToContinueTexts) {
    if (hint) hint->SetActive(value);
  }
}

void TutorialController::Start() {
  if (!tapToContinueButton) return;
  // Clears the list first so that one tap runs ButtonPressed once; this also drops listeners added
  // before Start.
  tapToContinueButton->onClick.RemoveAllListeners();
  tapToContinueButton->onClick.AddListener([this] { ButtonPressed(); });
}

void TutorialController::ButtonPressed() {
  switch (state) {
    case ETutorialState::WELCOME:
    case ETutorialState::BUILD_MORE_HOUSES:
    case ETutorialState::FARM_ALMOST_COMPLETE:
    case ETutorialState::COLLECT_MONEY_TO_COMPLETE: isEnabled = false; break;
    // These two move on to the step they introduce without a report: the overlay stays.
    case ETutorialState::HAVE_MONEY_TO_MOVE: state = ETutorialState::FIND_A_TAXI; break;
    case ETutorialState::FARM_WILL_WORK: state = ETutorialState::GO_TO_THE_FARM; break;
    // Steps that are not modal ignore the tap and end only when the state or isEnabled is changed
    // from elsewhere.
    default: break;
  }
}

void TutorialController::Update() {
  if (tutorialParent) tutorialParent->SetActive(isEnabled);
  const bool modal = IsModal(state);
  if (PlayerController* player = GameController::GetPlayerController(GetEngine())) {
    // Written on every frame, so it replaces whatever EnableUserInput set before. Moving from
    // HAVE_MONEY_TO_MOVE to FIND_A_TAXI frees the leader here although the overlay stays enabled,
    // because the new step is not modal.
    player->canMove = !(isEnabled && modal);
  }
  if (bgButton) bgButton->GetGameObject().SetActive(modal);
  // Relies on the states being numbered from 0 up to COLLECT_MONEY_TO_COMPLETE; the panel of a
  // state numbered higher would never be switched.
  for (int s = 0; s <= static_cast<int>(ETutorialState::COLLECT_MONEY_TO_COMPLETE); ++s) {
    if (engine::GameObject* panel = PanelOf(static_cast<ETutorialState>(s))) {
      panel->SetActive(static_cast<ETutorialState>(s) == state);
    }
  }
  MoveArrow();
}

void TutorialController::MoveArrow() {
  if (!arrowRectTransform) return;
  engine::GameObject& arrow = arrowRectTransform->GetGameObject();
  engine::GameObject* target = objectToPoint.Get();
  arrow.SetActive(target != nullptr);
  if (!target) return;
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  // Without a main camera the arrow stays active at its last place.
  if (!camera) return;
  const engine::Screen& screen = GetEngine().GetScreen();
  const float width = static_cast<float>(screen.Width());
  const float height = static_cast<float>(screen.Height());
  engine::Vec3 p = camera->WorldToScreenPoint(target->GetTransform().Position(), width, height);
  float x = p.x, y = p.y;
  // The margin counts as off screen: at a width of 1080, a target at x = 1050 lies beyond 1016 and
  // gets the turned arrow at the edge.
  const bool offScreen =
      x < kScreenMargin || y < kScreenMargin || x > width - kScreenMargin || y > height - kScreenMargin;
  float angle = 0.0f;
  if (offScreen) {
    // The arrow points down when unturned, so the direction's angle is turned on by a quarter.
    const engine::Vec2 d(x - width * 0.5f, y - height * 0.5f);
    // Measured from the screen centre: a target straight to the right gives 0 + 90, which swings
    // the downward arrow to the right, and one straight below gives -90 + 90 = 0, no turn.
    angle = glm::degrees(std::atan2(d.y, d.x)) + 90.0f;
  } else {
    const float t = static_cast<float>(GetEngine().GetTime().GameTime());
    // The arrow moves between 12 and 52 pixels above the target (32 ± 20).
    y += kHoverHeight + kBobHeight * std::sin(2.0f * t);
  }
  x = std::clamp(x, kScreenMargin, width - kScreenMargin);
  // Needed for on-screen targets too, as the hover can lift the arrow past the top margin.
  y = std::clamp(y, kScreenMargin, height - kScreenMargin);
  engine::Transform& t = arrow.GetTransform();
  t.SetPosition(engine::Vec3(x, y, p.z));
  t.SetLocalRotation(engine::QuatFromEuler(engine::Vec3(0.0f, 0.0f, angle)));
}

}  // namespace Source::Controllers
