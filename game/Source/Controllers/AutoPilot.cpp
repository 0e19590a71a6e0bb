#include "Source/Controllers/AutoPilot.h"

#include <limits>

#include "FinishView.h"
#include "Source/Building.h"
#include "Source/ColorPickupView.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "Source/Controllers/UIController.h"
#include "Source/Level.h"
#include "Source/UI/WinScreenView.h"
#include "Source/PlayerProfile.h"
#include "TriggerButton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointer.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::AutoPilot, "AutoPilot")

namespace Source::Controllers {

using engine::Vec3;
using Source::Enums::EWorkerTypes;
using Source::Structs_and_enums::EFollowState;

namespace {
float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z)); }
}  // namespace

void AutoPilot::Start() { _stick = &GetEngine().Input().AddSource<engine::ScriptedInputSource>(); }

Building* AutoPilot::NextBuilding() const {
  for (Building* b : GetEngine().GetScene().FindAll<Building>()) {
    if (b->_id != 0 && !b->GetNeededWorkers().empty()) return b;
  }
  return nullptr;
}

bool AutoPilot::ChooseTarget(Vec3& target, bool& leading) {
  GameController* game = GameController::Instance();
  if (!game || !game->crowdController || !game->_currentLevelObject) return false;
  const Vec3 leader = GameController::PlayerPosition();
  leading = false;
  // The level is done: the finish button.
  if (FinishView* finish = game->_currentLevelObject->finishView.Get(); finish && finish->isEnabled && finish->button) {
    target = finish->button->GetTransform().Position();
    return true;
  }
  // Upgrades it can afford are bought at once.
  for (Building* b : GetEngine().GetScene().FindAll<Building>()) {
    if (b->upgradeButton && b->upgradeButton->GetGameObject().ActiveInHierarchy()) b->upgradeButton->Click();
  }
  // A full money store is collected by walking in, unless followers are on the way somewhere.
  const bool carrying = game->GetPlayerPickupType() != EWorkerTypes::NONE;
  Building* building = NextBuilding();
  for (Building* b : GetEngine().GetScene().FindAll<Building>()) {
    if (b->maxMoney > 0 && b->_currentMoney >= b->maxMoney && (!carrying || !building)) {
      target = b->GetTransform().Position();
      return true;
    }
  }
  if (!building) return false;
  const EWorkerTypes trade = building->GetNeededWorkers().front()->Color;
  const int remain = building->RemainCount(trade);
  // 1. The trade, at the building's zone for it.
  if (game->GetPlayerPickupType() != trade) {
    for (ColorPickupView* zone : GetEngine().GetScene().FindAll<ColorPickupView>()) {
      if (zone->_currentColor == trade) {
        target = zone->GetTransform().Position();
        return true;
      }
    }
    return false;
  }
  // 2. Enough followers (or nobody else free): to the building. Otherwise to the nearest free one.
  const auto& records = game->crowdController->GetCrowdPoints();
  int following = 0;
  const Vec3* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const auto& r : records) {
    if (r.Type != trade) continue;
    if (r.FollowState == EFollowState::FollowPlayer || r.FollowState == EFollowState::FollowBuilding) ++following;
    if (r.FollowState == EFollowState::FreeRide && Flat(r.CurrentPosition(), leader) < best) {
      best = Flat(r.CurrentPosition(), leader);
      nearest = &r.CurrentPosition();
    }
  }
  leading = following > 0;
  if (following >= remain || !nearest) {
    target = building->GetTransform().Position();
  } else {
    target = *nearest;
  }
  return true;
}

bool AutoPilot::PressContinue() {
  for (UI::WinScreenView* screen : GetEngine().GetScene().FindAll<UI::WinScreenView>()) {
    engine::Button* button = screen->continueButton.Get();
    auto* rect = button ? button->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) continue;
    // Where a player would tap it: the middle of the button.
    const engine::ScreenRect r = rect->Rect();
    return engine::UiPointer::Click(GetEngine(), engine::Vec2(r.x + 0.5f * r.width, r.y + 0.5f * r.height));
  }
  return false;
}

void AutoPilot::Update() {
  if (!_stick) return;
  // The level was won: go on to the next one through the win screen's button.
  if (PressContinue()) {
    _stick->Hold(engine::Vec2(0.0f));
    return;
  }
  Vec3 target;
  bool leading = false;
  const Vec3 leader = GameController::PlayerPosition();
  if (!ChooseTarget(target, leading) || Flat(target, leader) < 0.3f) {
    _stick->Hold(engine::Vec2(0.0f));
    return;
  }
  // The joystick is read in the camera's frame: turn the world direction back by the camera's yaw.
  Vec3 d = target - leader;
  d.y = 0.0f;
  d = glm::normalize(d);
  float yaw = 0.0f;
  if (PlayerController* pc = GameController::GetPlayerController(); pc && pc->playerCamera) {
    yaw = pc->playerCamera->GetTransform().EulerAngles().y;
  }
  const Vec3 local = engine::QuatFromEuler(Vec3(0.0f, -yaw, 0.0f)) * d;
  const float deflection = leading ? 0.5f : 1.0f;  // followers walk slower than a running leader
  _stick->Hold(engine::Vec2(local.x, local.z) * deflection);
}

}  // namespace Source::Controllers
