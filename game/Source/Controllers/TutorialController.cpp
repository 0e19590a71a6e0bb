#include "Source/Controllers/TutorialController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "Source/UI/GoalMarkers.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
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
  v.Field("leadBuildersText", leadBuildersText);
  v.Field("pickBuildersAgainText", pickBuildersAgainText);
  v.Field("gatherBuildersText", gatherBuildersText);
  v.Field("builderLead", builderLead);
  v.Field("walkHint", walkHint);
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
  _welcomeTappedAway = false;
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
      _welcomeTappedAway = isEnabled;
      isEnabled = false;
      break;
    case ETutorialState::BUILD_MORE_HOUSES:
    case ETutorialState::FARM_ALMOST_COMPLETE:
    case ETutorialState::COLLECT_MONEY_TO_COMPLETE: isEnabled = false; break;
    // These two move on to the step they introduce without a report: the overlay stays.
    case ETutorialState::HAVE_MONEY_TO_MOVE: state = ETutorialState::FIND_A_TAXI; break;
    case ETutorialState::FARM_WILL_WORK: state = ETutorialState::GO_TO_THE_FARM; break;
    default: break;
  }
}

void TutorialController::Update() {
  if (tutorialParent) tutorialParent->SetActive(isEnabled);
  const bool modal = IsModal(state);
  if (PlayerController* player = GameController::GetPlayerController(GetEngine())) {
    player->canMove = !(isEnabled && modal);
  }
  if (bgButton) bgButton->GetGameObject().SetActive(modal);
  for (int s = 0; s <= static_cast<int>(ETutorialState::COLLECT_MONEY_TO_COMPLETE); ++s) {
    if (engine::GameObject* panel = PanelOf(static_cast<ETutorialState>(s))) {
      panel->SetActive(static_cast<ETutorialState>(s) == state);
    }
  }
  if (leadBuildersText) leadBuildersText->SetActive(builderLead == EBuilderLead::LEADING);
  if (pickBuildersAgainText) pickBuildersAgainText->SetActive(builderLead == EBuilderLead::NO_TRADE);
  if (gatherBuildersText) gatherBuildersText->SetActive(builderLead == EBuilderLead::NO_FOLLOWERS);
  if (walkHint) walkHint->SetActive(_welcomeTappedAway && state == ETutorialState::WELCOME && !isEnabled);
  MoveArrow();
}

void TutorialController::MoveArrow() {
  if (!arrowRectTransform) return;
  engine::GameObject& arrow = arrowRectTransform->GetGameObject();
  engine::GameObject* target = objectToPoint.Get();
  arrow.SetActive(target != nullptr);
  if (!target) return;
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!camera) return;
  const engine::Screen& screen = GetEngine().GetScreen();
  const float width = static_cast<float>(screen.Width());
  const float height = static_cast<float>(screen.Height());
  engine::Vec3 p = camera->WorldToScreenPoint(target->GetTransform().Position(), width, height);
  float x = p.x, y = p.y;
  const bool offScreen =
      x < kScreenMargin || y < kScreenMargin || x > width - kScreenMargin || y > height - kScreenMargin;
  float angle = 0.0f;
  if (offScreen) {
    // The arrow points down when unturned, so the direction's angle is turned on by a quarter.
    const engine::Vec2 d(x - width * 0.5f, y - height * 0.5f);
    angle = glm::degrees(std::atan2(d.y, d.x)) + 90.0f;
  } else {
    const float t = static_cast<float>(GetEngine().GetTime().GameTime());
    y += kHoverHeight + kBobHeight * std::sin(2.0f * t);
  }
  x = std::clamp(x, kScreenMargin, width - kScreenMargin);
  y = std::clamp(y, kScreenMargin, height - kScreenMargin);
  engine::Vec2 tip(x, y);
  KeepArrowClear(tip, angle, engine::Vec2(p.x, p.y));
  engine::Transform& t = arrow.GetTransform();
  t.SetPosition(engine::Vec3(tip.x, tip.y, p.z));
  t.SetLocalRotation(engine::QuatFromEuler(engine::Vec3(0.0f, 0.0f, angle)));
}

namespace {

bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/// Whether the element is drawn: active, and no canvas above it hidden.
bool Drawn(const engine::GameObject& element) {
  if (!element.ActiveInHierarchy()) return false;
  for (const engine::Transform* t = &element.GetTransform(); t; t = t->Parent()) {
    if (const auto* canvas = t->GetGameObject().GetComponent<engine::Canvas>(); canvas && !canvas->Enabled())
      return false;
  }
  return true;
}

}  // namespace

std::vector<std::vector<engine::ScreenRect>> TutorialController::ArrowKeepOff() const {
  // Beyond the screen's edges: an arrow held at the margin must not stick out of the screen.
  const engine::Screen& screen = GetEngine().GetScreen();
  const float w = static_cast<float>(screen.Width()), h = static_cast<float>(screen.Height()), far = w + h;
  std::vector<engine::ScreenRect> musts = {{-far, h, w + 2.0f * far, far},
                                           {-far, -far, w + 2.0f * far, far},
                                           {-far, -far, far, h + 2.0f * far},
                                           {w, -far, far, h + 2.0f * far}};
  auto rectOf = [](const engine::GameObject* element) -> std::optional<engine::ScreenRect> {
    if (!element || !Drawn(*element)) return std::nullopt;
    const auto* rect = element->GetComponent<engine::RectTransform>();
    return rect ? std::optional<engine::ScreenRect>(rect->Rect()) : std::nullopt;
  };
  if (isEnabled) {
    if (auto card = rectOf(PanelOf(state))) musts.push_back(*card);
  }
  // The HUD's top band (the level's name, the counters, the buttons) comes next; the rest of the HUD
  // (the task list) only where there is room.
  std::vector<engine::ScreenRect> band = musts, all;
  if (const Source::UI::GoalMarkers* hud = Source::UI::GoalMarkers::Find(GetEngine())) {
    for (const auto& element : hud->keepClearOf) {
      const auto r = rectOf(element ? &element->GetGameObject() : nullptr);
      if (!r) continue;
      if (r->y + r->height * 0.5f > h * (1.0f - kTopBand)) band.push_back(*r);
      all.push_back(*r);
    }
  }
  all.insert(all.end(), band.begin(), band.end());
  return {all, band, musts};
}

void TutorialController::KeepArrowClear(engine::Vec2& tip, float& angleDegrees, const engine::Vec2& target) const {
  const engine::Screen& screen = GetEngine().GetScreen();
  const float width = static_cast<float>(screen.Width()), height = static_cast<float>(screen.Height());
  const engine::Vec2 size = arrowRectTransform->Size();
  const engine::Vec2 pivot = arrowRectTransform->pivot;
  // The box the turned arrow covers, grown by the clearance.
  auto footprint = [&](const engine::Vec2& at, float degrees) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    float x0 = at.x, x1 = at.x, y0 = at.y, y1 = at.y;
    for (const engine::Vec2 corner :
         {engine::Vec2(0.0f), engine::Vec2(1.0f, 0.0f), engine::Vec2(1.0f), engine::Vec2(0.0f, 1.0f)}) {
      const engine::Vec2 d = (corner - pivot) * size;
      const float px = at.x + d.x * c - d.y * s, py = at.y + d.x * s + d.y * c;
      x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    return engine::ScreenRect{x0 - kClearance, y0 - kClearance, x1 - x0 + 2.0f * kClearance,
                              y1 - y0 + 2.0f * kClearance};
  };
  auto clear = [&](const engine::ScreenRect& box, const std::vector<engine::ScreenRect>& keepOff) {
    return std::none_of(keepOff.begin(), keepOff.end(), [&](const engine::ScreenRect& r) { return Overlap(box, r); });
  };
  // Held away from its place, the arrow points at the target from where it is.
  auto turnAt = [&](const engine::Vec2& at) {
    const engine::Vec2 d = target - at;
    return glm::length(d) > 1.0f ? glm::degrees(std::atan2(d.y, d.x)) + 90.0f : angleDegrees;
  };
  const float reach = std::max(width, height);
  for (const std::vector<engine::ScreenRect>& keepOff : ArrowKeepOff()) {
    if (clear(footprint(tip, angleDegrees), keepOff)) return;
    // The nearest clear place, ring by ring around where it would stand, inside the margin.
    for (float radius = kSearchStep; radius < reach; radius += kSearchStep) {
      for (int i = 0; i < kSearchDirections; ++i) {
        const float a = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(kSearchDirections);
        const engine::Vec2 at = tip + radius * engine::Vec2(std::cos(a), std::sin(a));
        if (at.x < kScreenMargin || at.x > width - kScreenMargin || at.y < kScreenMargin ||
            at.y > height - kScreenMargin)
          continue;
        const float turned = turnAt(at);
        if (clear(footprint(at, turned), keepOff)) {
          tip = at;
          angleDegrees = turned;
          return;
        }
      }
    }
  }
  // Nowhere is clear even of the card: the margin alone holds it.
}

}  // namespace Source::Controllers
