/*
 * Gathers what the screen shows at one moment into a ScreenSnapshot. Look fills the shared values
 * first (screen size, leader position, view direction), then runs the HUD, tutorial and town
 * readers in that order. The order matters: the town reader uses the money and the carried trade
 * that the HUD reader stored, and the leader's height serves as the ground level for both later
 * readers. Eye holds the projection tests, which keep most things outside the view out of the
 * snapshot; the list of all town areas is the exception.
 */
#include "Source/Controllers/ScreenPerception.h"

#include <cmath>

#include "BoundsData.h"
#include "FinishView.h"
#include "LandBuyArea.h"
#include "Source/Building.h"
#include "Source/ColorPickupView.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/LabelNumbers.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/Controllers/UIController.h"
#include "Source/MoneyProgressView.h"
#include "Source/UI/FollowTypeView.h"
#include "Source/UI/GoalMarkers.h"
#include "Source/UI/HudBand.h"
#include "Source/UI/MoneyHUDView.h"
#include "Source/UI/TaskView.h"
#include "Source/UI/WinScreenView.h"
#include "Source/UI/WorkersProgress.h"
#include "TriggerButton.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Source::Controllers {

using engine::Vec3;
using Source::Enums::EWorkerTypes;
using Source::Structs_and_enums::EFollowState;

namespace {
bool Shown(const engine::Text* text) { return text && text->IsActiveAndEnabled(); }

/// A label over the world is seen only while its canvas shows: it fades out under the HUD.
bool ShownInWorld(const engine::Text* text) { return Shown(text) && UI::HudBand::CanvasShown(text->GetTransform()); }

/// The ground a trigger covers.
GroundZone TriggerGround(const engine::GameObject& object) {
  auto* trigger = object.GetComponent<engine::BoxCollider>();
  // Without a box collider the zone shrinks to a point. Both GroundZone tests are strict, so such
  // a zone contains nothing and no segment crosses it.
  if (!trigger) return GroundZone{object.GetTransform().Position(), object.GetTransform().Position()};
  const engine::WorldVolume v = trigger->ComputeWorldVolume();
  return GroundZone{v.min, v.max};
}

/// The trade whose sign a pickup zone shows.
EWorkerTypes SignOf(const ColorPickupView& zone) {
  // A missing sign counts as hidden. The signs are tried in a fixed order, so if two were active
  // the earlier one would decide.
  const auto shows = [](const engine::Ref<engine::GameObject>& sign) { return sign && sign->ActiveInHierarchy(); };
  if (shows(zone.builderSign)) return EWorkerTypes::BUILDER;
  if (shows(zone.cookSign)) return EWorkerTypes::COOK;
  if (shows(zone.medicSign)) return EWorkerTypes::MEDIC;
  if (shows(zone.farmerSign)) return EWorkerTypes::FARMER;
  return EWorkerTypes::NONE;
}

/// The trade whose icon the HUD shows.
EWorkerTypes IconOf(const UI::FollowTypeView& view) {
  // The trade is found by comparing sprite pointers with the view's own four sprites, so an icon
  // set from any other sprite reads as NONE.
  const engine::Image* image = view.image.Get();
  if (!image || !image->IsActiveAndEnabled() || !image->sprite) return EWorkerTypes::NONE;
  const engine::Sprite* icon = image->sprite.Get();
  if (icon == view.builderSprite.Get()) return EWorkerTypes::BUILDER;
  if (icon == view.cookSprite.Get()) return EWorkerTypes::COOK;
  if (icon == view.medicSprite.Get()) return EWorkerTypes::MEDIC;
  if (icon == view.farmerSprite.Get()) return EWorkerTypes::FARMER;
  return EWorkerTypes::NONE;
}

/// Whether a crowd member is drawn: walking about, trailing the leader, heading into a building.
bool Drawn(EFollowState state) {
  return state == EFollowState::FreeRide || state == EFollowState::FollowPlayer ||
         state == EFollowState::FollowBuilding || state == EFollowState::FollowInsideBuilding ||
         state == EFollowState::Spawn;
}

// Projects between the world and the screen for one look. It keeps a reference to the camera, so
// it must not outlive it, and it passes the same width and height to each call so that points and
// rays share one pixel space.
class Eye {
 public:
  Eye(const engine::Camera& camera, float width, float height) : _camera(camera), _width(width), _height(height) {}
  /// Whether the camera draws the world point inside the screen.
  bool Sees(const Vec3& world) const {
    const Vec3 p = _camera.WorldToScreenPoint(world, _width, _height);
    // The depth test comes first because a point behind the camera can also land within the
    // screen's x and y range.
    return p.z > _camera.nearClip && p.x >= 0.0f && p.x <= _width && p.y >= 0.0f && p.y <= _height;
  }
  // Tests five points, the four corners at height `y` and the centre of the volume at its own
  // height, so a footprint partly off the screen still counts while one of them shows.
  bool SeesAny(const GroundZone& ground, float y) const {
    return Sees(Vec3(ground.min.x, y, ground.min.z)) || Sees(Vec3(ground.min.x, y, ground.max.z)) ||
           Sees(Vec3(ground.max.x, y, ground.min.z)) || Sees(Vec3(ground.max.x, y, ground.max.z)) ||
           Sees(0.5f * (ground.min + ground.max));
  }
  engine::Vec2 ScreenPoint(const Vec3& world) const {
    const Vec3 p = _camera.WorldToScreenPoint(world, _width, _height);
    return engine::Vec2(p.x, p.y);
  }
  /// The ground (at height `y`) drawn at a screen point; none above the horizon.
  std::optional<Vec3> GroundAt(const engine::Vec2& screen, float y) const {
    const engine::Ray ray = _camera.ScreenPointToRay(screen, _width, _height);
    // Rejecting level and rising rays keeps the divisor away from zero and the distance positive.
    // From height 10 with a direction y of -0.5, ground at 0 is reached after -10 / -0.5 = 20
    // units.
    if (ray.direction.y > -1e-4f || ray.origin.y <= y) return std::nullopt;
    return ray.origin + ray.direction * ((y - ray.origin.y) / ray.direction.y);
  }

 private:
  const engine::Camera& _camera;
  float _width, _height;
};

void ReadHud(engine::Engine& e, GameController& game, ScreenSnapshot& s) {
  for (UI::MoneyHUDView* counter : e.GetScene().FindAll<UI::MoneyHUDView>()) {
    if (Shown(counter->text.Get())) {
      // A label without digits leaves the money as it was, and with several counters shown the
      // last one read wins.
      const std::vector<int> n = LabelNumbers(counter->text->text);
      if (!n.empty()) s.money = n.front();
    }
  }
  for (UI::FollowTypeView* icon : e.GetScene().FindAll<UI::FollowTypeView>()) s.carried = IconOf(*icon);
  UIController* ui = game.uiController.Get();
  // The money and the carried trade are already stored by now, so they do not depend on the UI
  // controller.
  if (!ui) return;
  if (ui->displayedTasks) {
    for (const auto& line : *ui->displayedTasks) {
      if (!line || !Shown(line->textObj.Get())) continue;
      s.tasks.push_back({line->textObj->text, line->checkMark && line->checkMark->ActiveInHierarchy()});
    }
  }
  s.findTheCar = ui->findCarText && Shown(ui->findCarText->GetComponent<engine::Text>());
}

void ReadTutorial(const Eye& eye, GameController& game, ScreenSnapshot& s) {
  TutorialController* tutorial = game.tutorialController.Get();
  if (!tutorial || !tutorial->tutorialParent || !tutorial->tutorialParent->ActiveInHierarchy()) return;
  // Walks the enum by value, so a state placed after COLLECT_MONEY_TO_COMPLETE would not be looked
  // at unless this bound moves with it.
  for (int step = 0; step <= static_cast<int>(ETutorialState::COLLECT_MONEY_TO_COMPLETE); ++step) {
    const engine::GameObject* panel = tutorial->PanelOf(static_cast<ETutorialState>(step));
    if (!panel || !panel->ActiveInHierarchy()) continue;
    s.card = true;
    for (const auto& hint : tutorial->tapToContinueTexts) {
      // The hint need not be active yet: being a direct child of the shown panel is enough to tell
      // that this card waits for a tap.
      if (hint && hint->GetTransform().Parent() == &panel->GetTransform()) s.cardWaitsForTap = true;
    }
  }
  const engine::RectTransform* arrow = tutorial->arrowRectTransform.Get();
  if (!arrow || !arrow->GetGameObject().ActiveInHierarchy()) return;
  const Vec3 at = arrow->GetTransform().Position();
  float turn = arrow->GetTransform().LocalEulerAngles().z;
  // Folds the angle into 0 to 360 without its sign, so that -0.5 and 359.6 both pass as unturned
  // below, while 90 and -90 both count as turned.
  turn = std::fmod(std::fabs(turn), 360.0f);
  // Unturned, it hovers over its target (by its height and bob); turned, it is held at the edge.
  s.arrowOverTarget = turn < 1.0f || turn > 359.0f;
  // The arrow floats above its target, so the hover height and half the bob are taken off its
  // screen y before the ray is cast; an arrow at the edge is used where it stands.
  const float hover = s.arrowOverTarget ? TutorialController::kHoverHeight + 0.5f * TutorialController::kBobHeight : 0.0f;
  s.arrow = eye.GroundAt(engine::Vec2(at.x, at.y - hover), s.leader.y);
}

void ReadTown(engine::Engine& e, const Eye& eye, GameController& game, ScreenSnapshot& s) {
  engine::Scene& scene = e.GetScene();
  // The leader's height stands in for the ground everywhere, which puts the stored ground points
  // on one plane with the leader.
  const float ground = s.leader.y;
  const auto labels = scene.FindAll<UI::WorkersProgress>();
  for (const ColorPickupView* zone : scene.FindAll<ColorPickupView>()) {
    const Vec3 at = zone->GetTransform().Position();
    const EWorkerTypes trade = SignOf(*zone);
    if (trade == EWorkerTypes::NONE) continue;
    ScreenSnapshot::Demand demand{at, trade, false, 0, 0, TriggerGround(zone->GetGameObject())};
    // The label floating over the zone, read when it is on screen.
    for (const UI::WorkersProgress* label : labels) {
      const Vec3 over = label->GetTransform().Position();
      // Zones and labels are paired by position: a label belongs to a zone when it is within 1
      // unit on x and z. Height is left out because the label floats above.
      if (std::hypot(over.x - at.x, over.z - at.z) > 1.0f || !ShownInWorld(label->progressText.Get()) || !eye.Sees(over)) continue;
      const std::vector<int> n = LabelNumbers(label->progressText->text);
      // Progress needs two numbers: "3/10" gives current 3 and target 10, while a label with a
      // single number is passed over.
      if (n.size() < 2) continue;
      demand.counted = true;
      demand.current = n[0];
      demand.target = n[1];
    }
    // A zone is kept when either its label or its own position is in view. If only the zone is
    // seen, `counted` stays false, which tells an unread count from a real 0.
    if (demand.counted || eye.Sees(at)) s.demands.push_back(demand);
  }
  for (Building* b : scene.FindAll<Building>()) {
    const GroundZone footprint = TriggerGround(b->GetGameObject());
    if (eye.SeesAny(footprint, ground)) {
      const bool glows = b->zoneGlowFx && b->zoneGlowFx->ActiveInHierarchy();
      // The glow is stored together with the trade carried at this moment, so a later reader can
      // tell which trade it was seen with.
      s.buildings.push_back({b->GetTransform().Position(), footprint, glows, s.carried});
    }
    engine::Button* upgrade = b->upgradeButton.Get();
    // Checked apart from the footprint, since the button can be on screen while the ground below
    // it is not.
    if (upgrade && upgrade->GetGameObject().ActiveInHierarchy() && UI::HudBand::CanvasShown(upgrade->GetTransform()) &&
        eye.Sees(upgrade->GetTransform().Position())) {
      // A missing label gives an empty string and so no numbers, and the price is then stored as
      // 0.
      const std::vector<int> n = LabelNumbers(b->upgradeButtonText ? b->upgradeButtonText->text : std::string());
      s.offers.push_back({b->GetTransform().Position(), eye.ScreenPoint(upgrade->GetTransform().Position()),
                          n.empty() ? 0 : n.front(), upgrade->interactable, engine::Ref<engine::Button>(upgrade)});
    }
  }
  for (LandBuyArea* plot : scene.FindAll<LandBuyArea>()) {
    engine::Button* buy = plot->button.Get();
    if (!buy || !buy->GetGameObject().ActiveInHierarchy() || !UI::HudBand::CanvasShown(buy->GetTransform()) ||
        !eye.Sees(buy->GetTransform().Position())) continue;
    const std::vector<int> n = LabelNumbers(plot->priceText ? plot->priceText->text : std::string());
    const int price = n.empty() ? 0 : n.front();
    // A land button stays lit: the player compares its price with the money counter.
    s.offers.push_back({plot->GetTransform().Position(), eye.ScreenPoint(buy->GetTransform().Position()), price,
                        s.money >= price, engine::Ref<engine::Button>(buy)});
  }
  for (MoneyProgressView* store : scene.FindAll<MoneyProgressView>()) {
    const Vec3 at = store->GetTransform().Position();
    // Visibility is judged at the store's real position; only the stored point is lowered to the
    // ground height.
    if (!ShownInWorld(store->text.Get()) || !eye.Sees(at)) continue;
    const std::vector<int> n = LabelNumbers(store->text->text);
    if (n.size() >= 2) s.stores.push_back({Vec3(at.x, ground, at.z), n[0], n[1]});
  }
  for (FinishView* finish : scene.FindAll<FinishView>()) {
    // The finish is recorded as soon as its button's place is in view, even while its active view
    // is hidden; the second value tells the two cases apart.
    if (!finish->button || !eye.Sees(finish->button->GetTransform().Position())) continue;
    s.finish = ScreenSnapshot::Finish{finish->button->GetTransform().Position(),
                                      finish->activeView && finish->activeView->ActiveInHierarchy()};
  }
  if (UI::GoalMarkers* markers = UI::GoalMarkers::Find(e)) {
    for (const UI::GoalMarker& m : markers->Markers()) {
      ScreenSnapshot::Marker seen{m.kind, m.trade, m.onScreen, m.worldPosition};
      if (!m.onScreen) {
        // For a goal off the screen only the ground under the marker itself is stored, not the
        // goal's real position. A marker drawn above the horizon has no such ground and is
        // dropped.
        const std::optional<Vec3> under = eye.GroundAt(m.screenPosition, ground);
        if (!under) continue;
        seen.point = *under;
      }
      s.markers.push_back(seen);
    }
  }
  if (CrowdController* crowd = game.crowdController.Get()) {
    for (const auto& r : crowd->GetCrowdPoints()) {
      if (!Drawn(r.FollowState) || !eye.Sees(r.CurrentPosition())) continue;
      // Workers heading to a building still count as following, unlike those already in the
      // FollowInsideBuilding state.
      const bool following = r.FollowState == EFollowState::FollowPlayer || r.FollowState == EFollowState::FollowBuilding;
      s.workers.push_back({r.CurrentPosition(), r.Type, following});
    }
  }
  for (BoundsData* area : BoundsData::AllBounds(e)) {
    const Box box = area->GetBounds();
    const Vec3 centre(box.center.x, ground, box.center.z);
    s.town.push_back(centre);
    // Every area goes into `town`, but only those in view or around the leader go into `areas`.
    // The leader is tested at the box's own middle height, so a difference in height cannot make
    // the test fail.
    if (eye.Sees(centre) || box.Contains(Vec3(s.leader.x, box.center.y, s.leader.z))) s.areas.push_back(centre);
  }
}
}  // namespace

ScreenSnapshot ScreenPerception::Look(engine::Engine& e) {
  ScreenSnapshot s;
  s.time = e.GetTime().RealTime();
  GameController* game = GameController::Instance(e);
  engine::Camera* camera = engine::Camera::Main(e);
  // Without a game or a main camera the snapshot carries only its time, and the other fields keep
  // their defaults.
  if (!game || !camera) return s;
  s.width = static_cast<float>(e.GetScreen().Width());
  s.height = static_cast<float>(e.GetScreen().Height());
  s.viewProjection = camera->ProjectionMatrix(s.width / s.height) * camera->ViewMatrix();
  // Must be set before the readers run, as they take the ground height from it.
  s.leader = GameController::PlayerPosition(e);
  const Vec3 forward = camera->GetTransform().Forward();
  // A camera looking straight down has no direction on the ground, and normalizing that zero
  // vector would give NaN, so the default is kept.
  if (std::hypot(forward.x, forward.z) > 1e-4f) s.viewForward = glm::normalize(Vec3(forward.x, 0.0f, forward.z));
  s.winScreen = !e.GetScene().FindAll<UI::WinScreenView>().empty();
  const Eye eye(*camera, s.width, s.height);
  ReadHud(e, *game, s);
  ReadTutorial(eye, *game, s);
  ReadTown(e, eye, *game, s);
  return s;
}

}  // namespace Source::Controllers
