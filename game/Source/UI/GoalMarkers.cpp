#include "Source/UI/GoalMarkers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "FinishView.h"
#include "Source/Building.h"
#include "Source/ColorPickupView.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/Level.h"
#include "Source/UI/GoalChooser.h"
#include "Source/UI/GoalMarkerView.h"
#include "Source/UI/HudBand.h"
#include "Source/UI/ScreenEdgePlacement.h"
#include "TriggerButton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::GoalMarkers, "GoalMarkers")

namespace Source::UI {

using engine::ScreenRect;
using engine::Vec2;
using engine::Vec3;
using Source::Controllers::GameController;
using Source::Structs_and_enums::EFollowState;

namespace {
/// Targets this close (on the ground) to what the tutorial's arrow points at are that target.
constexpr float kSameTargetDistance = 3.0f;
/// Pixels left between two pins' footprints, so that two words side by side read as two.
constexpr float kPinGap = 4.0f;
/// Metres from the leader's feet to the top of its head.
constexpr float kLeaderHeight = 1.8f;

ScreenRect Grown(const ScreenRect& r, float by) {
  return ScreenRect{r.x - by, r.y - by, r.width + 2.0f * by, r.height + 2.0f * by};
}
}  // namespace

void GoalMarkers::Reflect(engine::FieldVisitor& v) {
  v.Field("markerTemplate", markerTemplate);
  v.Field("keepClearOf", keepClearOf);
  v.Field("screenMargin", screenMargin);
  v.Field("markerRadius", markerRadius);
  v.Field("hoverHeight", hoverHeight);
  v.Field("bobHeight", bobHeight);
}

namespace {
// The pins found last: every world label asks for them every frame, and a search of the whole scene
// for each made a busy town's frame three times dearer.
struct FoundPins {
  engine::Ref<GoalMarkers> pins;
};
}  // namespace

GoalMarkers* GoalMarkers::Find(engine::Engine& e) {
  FoundPins& found = e.GameService<FoundPins>();
  if (GoalMarkers* pins = found.pins.Get()) return pins;
  const auto all = e.GetScene().FindAll<GoalMarkers>();
  found.pins = all.empty() ? nullptr : all.front();
  return found.pins.Get();
}

void GoalMarkers::ReadSituation() {
  GoalSituation& s = _situation;
  s.needs.clear();
  s.zones.clear();
  s.freeWorkers.clear();
  s.following = 0;
  s.openFinish.reset();
  s.carried = Source::Enums::EWorkerTypes::NONE;
  GameController* game = GameController::Instance(GetEngine());
  Level* level = game ? game->_currentLevelObject.Get() : nullptr;
  // Once the ride starts there is nothing left to go to.
  if (!level || level->_isCompleted || level->_rideStarted) return;
  s.leader = GameController::PlayerPosition(GetEngine());
  s.carried = game->GetPlayerPickupType();
  if (FinishView* finish = level->finishView.Get(); finish && finish->isEnabled) {
    // The button is where the leader must step; a finish without one is pointed at as a whole.
    s.openFinish = (finish->button ? finish->button->GetTransform() : finish->GetTransform()).Position();
  }
  GetEngine().GetScene().FindAll(_buildings);
  for (Building* b : _buildings) {
    if (b->_id == 0) continue;  // a replaced stage, inert for the rest of its frame
    const Vec3 at = b->GetTransform().Position();
    for (WorkersData& need : b->_workers) {
      if (need.RemainCount() > 0) s.needs.push_back({need.Color, need.RemainCount(), at});
    }
    for (const auto& made : b->_misc) {
      if (!made || !made->ActiveInHierarchy()) continue;
      auto* zone = made->GetComponent<ColorPickupView>();
      if (zone && b->RemainCount(zone->_currentColor) > 0)
        s.zones.push_back({zone->_currentColor, made->GetTransform().Position()});
    }
  }
  if (s.carried == Source::Enums::EWorkerTypes::NONE || !game->crowdController) return;
  for (const auto& r : game->crowdController->GetCrowdPoints()) {
    if (r.Type != s.carried) continue;
    if (r.FollowState == EFollowState::FollowPlayer || r.FollowState == EFollowState::FollowBuilding) ++s.following;
    if (r.FollowState == EFollowState::FreeRide) s.freeWorkers.push_back(r.CurrentPosition());
  }
}

ScreenRect GoalMarkers::MarkerArea(float pixels) const {
  const ScreenRect safe = GetEngine().GetScreen().SafeArea();
  const float inset = (screenMargin + markerRadius) * pixels;
  return ScreenRect{safe.x + inset, safe.y + inset, std::max(0.0f, safe.width - 2.0f * inset),
                    std::max(0.0f, safe.height - 2.0f * inset)};
}

GoalMarkerView* GoalMarkers::View(size_t i) {
  while (_views.size() <= i) {
    if (!markerTemplate) return nullptr;
    engine::GameObject& made = GetEngine().Instantiate(*markerTemplate.Get(), &GetTransform());
    _views.emplace_back(made.GetComponent<GoalMarkerView>());
  }
  return _views[i].Get();
}

void GoalMarkers::LateUpdate() {
  ReadSituation();
  _markers.clear();
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  const engine::Screen& screen = GetEngine().GetScreen();
  const Vec2 size(static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
  std::vector<Goal>& goals = _goals;
  GoalChooser::Choose(_situation, goals);
  if (!camera || goals.empty()) {
    ShowViews();
    return;
  }
  GameController* game = GameController::Instance(GetEngine());
  const Controllers::TutorialController* tutorial = game ? game->tutorialController.Get() : nullptr;
  const bool tutorialShown = tutorial && tutorial->isEnabled;
  // What the tutorial's own arrow points at needs no second pin.
  const engine::GameObject* tutorialTarget = nullptr;
  if (tutorialShown && tutorial->arrowRectTransform &&
      tutorial->arrowRectTransform->GetGameObject().ActiveInHierarchy()) {
    tutorialTarget = tutorial->objectToPoint.Get();
  }
  const bool hidden =
      !HudBand::CanvasShown(GetTransform()) || (tutorialShown && Controllers::IsModal(tutorial->state));
  // Sizes in points, drawn in pixels.
  const float pixels = HudBand::ScaleFactor(GetEngine());
  const float radius = markerRadius * pixels;
  const std::vector<ScreenRect>& hud = _hud;
  HudBand::Rects(keepClearOf, tutorial, _hud);
  std::vector<ScreenRect>& keepOff = _keepOff;
  keepOff.clear();
  for (const ScreenRect& r : hud) keepOff.push_back(Grown(r, radius));

  const ScreenRect area = MarkerArea(pixels);
  const Vec3 leader = camera->WorldToScreenPoint(_situation.leader, size.x, size.y);
  const float bob = bobHeight * pixels * std::sin(3.0f * static_cast<float>(GetEngine().GetTime().GameTime()));
  // What a pin's footprint (badge, tip and word) may not cover: the HUD, the pins placed before it
  // and, for a pin on the edge, the leader's figure (a way blocked by the HUD close above the
  // leader would otherwise put one on its head).
  std::vector<ScreenRect>& taken = _taken;
  taken.assign(hud.begin(), hud.end());
  const Vec3 head = camera->WorldToScreenPoint(_situation.leader + Vec3(0.0f, kLeaderHeight, 0.0f), size.x, size.y);
  const ScreenRect figure = HudBand::Union(ScreenRect{leader.x, leader.y, 0.0f, 0.0f}, ScreenRect{head.x, head.y, 0.0f, 0.0f});
  const GoalMarkerView* shape = View(0);
  for (const Goal& goal : goals) {
    const Vec3 projected = camera->WorldToScreenPoint(goal.worldPosition, size.x, size.y);
    EdgePlacement at = ScreenEdgePlacement::Place(projected, size, area, Vec2(leader), keepOff);
    if (at.onScreen) {
      // The pin hovers over the target, its tip towards it; where that would put it off the area or
      // on a panel, it stands at the edge of the clear part instead, pointing there.
      const Vec3 above = camera->WorldToScreenPoint(goal.worldPosition + Vec3(0.0f, hoverHeight, 0.0f), size.x, size.y);
      const Vec3 pin(above.x, above.y + radius + bob, above.z);
      at = ScreenEdgePlacement::Place(pin, size, area, Vec2(leader), keepOff);
    }
    const Vec3 d = tutorialTarget ? tutorialTarget->GetTransform().Position() - goal.worldPosition : Vec3(1e9f);
    GoalMarker marker{goal.kind, goal.trade, goal.worldPosition, at.onScreen, at.position};
    marker.angleDegrees = at.angleDegrees;
    marker.drawn = !hidden && glm::length(glm::vec2(d.x, d.z)) > kSameTargetDistance;
    if (marker.drawn && shape) {
      // Pins never cover each other: one that would moves to the nearest free spot, and one that
      // finds none is left out (the list is in order of importance).
      std::vector<ScreenRect>& blocked = _blocked;
      blocked.assign(taken.begin(), taken.end());
      if (!at.onScreen) blocked.push_back(Grown(figure, radius));
      // One reference captured, so that the function it is passed as keeps it without allocating.
      struct Footprints {
        const GoalMarker& marker;
        const GoalMarkerView& shape;
        float gap;
      } footprints{marker, *shape, 0.5f * kPinGap * pixels};
      const auto footprintAt = [&footprints](const Vec2& centre) {
        GoalMarker moved = footprints.marker;
        moved.screenPosition = centre;
        return Grown(footprints.shape.Footprint(moved), footprints.gap);
      };
      if (ScreenEdgePlacement::FindRoom(marker.screenPosition, footprintAt, blocked, area)) {
        // A pin in view moved aside tips towards its target, as long as the tip still points down
        // (the word stays over the badge, so the footprint is the one just found free).
        const Vec2 toTarget = Vec2(projected) - marker.screenPosition;
        if (at.onScreen && glm::length(toTarget) > radius) {
          const float towards = glm::degrees(std::atan2(toTarget.y, toTarget.x));
          if (std::sin(glm::radians(towards)) < -0.5f) marker.angleDegrees = towards;
        }
        marker.footprint = shape->Footprint(marker);
        taken.push_back(footprintAt(marker.screenPosition));
      } else {
        marker.drawn = false;
      }
    }
    _markers.push_back(marker);
  }
  ShowViews();
}

void GoalMarkers::ShowViews() {
  size_t shown = 0;
  for (const GoalMarker& marker : _markers) {
    if (!marker.drawn) continue;
    GoalMarkerView* view = View(shown);
    if (!view) break;
    view->GetGameObject().SetActive(true);
    view->Show(marker);
    ++shown;
  }
  for (size_t i = shown; i < _views.size(); ++i) {
    if (GoalMarkerView* view = _views[i].Get()) view->GetGameObject().SetActive(false);
  }
}

}  // namespace Source::UI
