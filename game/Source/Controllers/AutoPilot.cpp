#include "Source/Controllers/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "BoundsData.h"
#include "FinishView.h"
#include "LandBuyArea.h"
#include "Source/Building.h"
#include "Source/ColorPickupView.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/Controllers/ZoneDetour.h"
#include "Source/Level.h"
#include "Source/PlayerProfile.h"
#include "Source/PlayerView.h"
#include "TriggerButton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::AutoPilot, "AutoPilot")

namespace Source::Controllers {

using engine::Vec3;
using Source::Enums::EWorkerTypes;
using Source::Structs_and_enums::EFollowState;

namespace {
float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z)); }
}  // namespace

void AutoPilot::Start() {
  _stick = std::make_unique<PilotStick>(GetEngine());
  _finger = std::make_unique<PilotFinger>(GetEngine());
  _tapper = std::make_unique<PatientTapper>(GetEngine());
  _clock = std::make_unique<LevelClock>(GetEngine(), "AutoPilot");
}

namespace {
/// Whether some worker of the trade is free to be gathered or already follows the leader.
bool Available(const std::vector<CrowdController::PointTransformData>& records, EWorkerTypes trade) {
  return std::any_of(records.begin(), records.end(), [&](const auto& r) {
    return r.Type == trade && (r.FollowState == EFollowState::FreeRide || r.FollowState == EFollowState::FollowPlayer ||
                               r.FollowState == EFollowState::FollowBuilding);
  });
}
}  // namespace

AutoPilot::Job AutoPilot::NextJob() const {
  GameController* game = GameController::Instance(GetEngine());
  if (!game || !game->crowdController) return {};
  const auto& records = game->crowdController->GetCrowdPoints();
  std::vector<Job>& ready = _ready;
  std::vector<Job>& waiting = _waiting;
  ready.clear();
  waiting.clear();
  GetEngine().GetScene().FindAll(_jobBuildings);
  for (Building* b : _jobBuildings) {
    if (b->_id == 0) continue;
    for (WorkersData& need : b->_workers) {
      if (need.RemainCount() > 0) (Available(records, need.Color) ? ready : waiting).push_back({b, need.Color});
    }
  }
  // A trade nobody can bring yet goes last: a producing building may still release one.
  ready.insert(ready.end(), waiting.begin(), waiting.end());
  if (ready.empty()) return {};
  // The trade the leader carries is kept, unless that job has stalled.
  if (_skipped == 0) {
    for (const Job& j : ready) {
      if (j.trade == game->GetPlayerPickupType()) return j;
    }
  }
  return ready[static_cast<size_t>(_skipped) % ready.size()];
}

std::string AutoPilot::StallReason(const Job& job) const {
  GameController* game = GameController::Instance(GetEngine());
  if (!job.building) {
    FinishView* finish = game && game->_currentLevelObject ? game->_currentLevelObject->finishView.Get() : nullptr;
    return finish && finish->isEnabled ? "the finish does not start the ride"
                                       : "no building needs workers but the tasks are not done";
  }
  int free = 0, following = 0, parked = 0;
  for (const auto& r : game->crowdController->GetCrowdPoints()) {
    if (r.Type != job.trade) continue;
    if (r.FollowState == EFollowState::FreeRide) ++free;
    if (r.FollowState == EFollowState::FollowPlayer || r.FollowState == EFollowState::FollowBuilding) ++following;
    if (r.FollowState == EFollowState::Disabled) ++parked;
  }
  const Vec3 leader = GameController::PlayerPosition(GetEngine());
  std::string zone;
  if (game->GetPlayerPickupType() != job.trade) {
    const auto zones = GetEngine().GetScene().FindAll<ColorPickupView>();
    const bool offered =
        std::any_of(zones.begin(), zones.end(), [&](ColorPickupView* z) { return z->_currentColor == job.trade; });
    if (!offered) zone = ", and no pickup zone offers the trade";
  }
  return fmt::format(
             "\"{0}\" needs {1} {2}: {3} free, {4} following, {5} parked; the leader at ({6:.1f}, {7:.1f}) "
             "carries {8}",
             job.building->GetGameObject().Name(), job.building->RemainCount(job.trade), engine::EnumName(job.trade),
             free, following, parked, leader.x, leader.z, engine::EnumName(game->GetPlayerPickupType())) +
         zone;
}

void AutoPilot::WatchProgress() {
  GameController* game = GameController::Instance(GetEngine());
  Level* level = game ? game->_currentLevelObject.Get() : nullptr;
  if (!level || !game->crowdController || !game->GetPlayerProfile()) return;
  const double now = GetEngine().GetTime().GameTime();
  const auto& records = game->crowdController->GetCrowdPoints();
  if (_clock->Watch()) _skipped = 0;
  if (level->_isCompleted) {
    _progressTime = now;
    return;
  }
  // Progress: a worker delivered, a building recorded, money collected or spent, more followers
  // gathered than ever since then, or the leader well away from where it stood then (the long walk
  // to a far pickup zone or crowd). Followers lost and gathered again near one place (turned away
  // on the way, say) are no progress, however often the count changes.
  int delivered = 0, following = 0;
  GetEngine().GetScene().FindAll(_buildings);
  for (Building* b : _buildings) {
    for (auto& w : b->_workers) delivered += w.CurrentCount();
  }
  for (const auto& r : records) {
    if (r.FollowState == EFollowState::FollowPlayer || r.FollowState == EFollowState::FollowBuilding) ++following;
  }
  // Money counts only once no building needs workers: collecting full stores meanwhile is no step
  // towards the building tasks.
  const bool buildingsDone = NextJob().building == nullptr;
  const Vec3 leader = GameController::PlayerPosition(GetEngine());
  const Progress progress{level->GetGameObject().InstanceId(), delivered, level->_completedBuildings.size(),
                          buildingsDone ? game->GetPlayerProfile()->Money() : 0};
  if (progress != _progress) {
    _progress = progress;
    _mostFollowing = following;
    _progressTime = _workTime = now;
    _progressPlace = leader;
    return;
  }
  if (following > _mostFollowing) {
    _mostFollowing = following;
    _progressTime = _workTime = now;
    _progressPlace = leader;
    return;
  }
  // Walking counts for a while, not for ever: a walk to and fro between the same places is no work done.
  if (Flat(leader, _progressPlace) > kProgressDistance && now - _workTime < kWalkingSeconds) {
    _progressTime = now;
    _progressPlace = leader;
    return;
  }
  if (now - _progressTime < kStallSeconds) return;
  const Job stalled = NextJob();
  ++_skipped;
  const Job next = NextJob();
  engine::Log::Info(fmt::format("AutoPilot: no progress for {0:.0f} s in \"{1}\": {2}; trying {3}", now - _progressTime,
                                level->levelName, StallReason(stalled),
                                next.building ? fmt::format("{0} for \"{1}\"", engine::EnumName(next.trade),
                                                            next.building->GetGameObject().Name())
                                              : std::string("the money stores")));
  _progressTime = now;
}

const std::vector<GroundZone>& AutoPilot::ZonesToAvoid(const Building* job, EWorkerTypes trade) const {
  GameController* game = GameController::Instance(GetEngine());
  PlayerController* player = game ? game->playerController.Get() : nullptr;
  // The leader's own volume reaches into a trigger before its centre does.
  float reach = 0.5f;
  if (player && player->playerView) {
    if (auto* body = player->playerView->GetGameObject().GetComponent<engine::Collider>()) {
      const engine::WorldVolume v = body->ComputeWorldVolume();
      reach = 0.5f * std::max(v.max.x - v.min.x, v.max.z - v.min.z);
    }
  }
  const Vec3 margin(reach, 0.0f, reach);
  std::vector<GroundZone>& zones = _zones;
  zones.clear();
  // An object's active trigger box, grown by the leader's reach.
  auto avoidTriggerOf = [&](const engine::GameObject& object) {
    auto* trigger = object.GetComponent<engine::BoxCollider>();
    if (!trigger || !trigger->isTrigger || !trigger->IsActiveAndEnabled()) return;
    const engine::WorldVolume v = trigger->ComputeWorldVolume();
    zones.push_back({v.min - margin, v.max + margin});
  };
  GetEngine().GetScene().FindAll(_zoneBuildings);
  for (Building* b : _zoneBuildings) {
    if (b != job && b->_id != 0 && !b->_workers.empty() && b->RemainCount(trade) <= 0)
      avoidTriggerOf(b->GetGameObject());
  }
  GetEngine().GetScene().FindAll(_zonePickups);
  for (ColorPickupView* pickup : _zonePickups) {
    if (pickup->_currentColor != trade) avoidTriggerOf(pickup->GetGameObject());
  }
  return zones;
}

bool AutoPilot::MoneyWanted() const {
  GameController* game = GameController::Instance(GetEngine());
  Level* level = game ? game->_currentLevelObject.Get() : nullptr;
  if (!level || !game->GetPlayerProfile()) return false;
  // While the tutorial runs it may be waiting for the leader to collect.
  if (game->tutorialController && game->tutorialController->isEnabled) return true;
  const int money = game->GetPlayerProfile()->Money();
  for (const TaskDescription& t : level->tasks) {
    if (t.type == ETaskType::EARN_MONEY && money < t.targetMoney) return true;
  }
  GetEngine().GetScene().FindAll(_moneyBuildings);
  for (Building* b : _moneyBuildings) {
    if (b->upgradeButton && b->upgradeButton->GetGameObject().ActiveInHierarchy() && money < b->upgradePrice)
      return true;
  }
  GetEngine().GetScene().FindAll(_moneyPlots);
  for (LandBuyArea* plot : _moneyPlots) {
    if (plot->GetGameObject().ActiveInHierarchy() && money < plot->price) return true;
  }
  return false;
}

bool AutoPilot::ChooseTarget(Vec3& target, bool& leading) {
  GameController* game = GameController::Instance(GetEngine());
  if (!game || !game->crowdController || !game->_currentLevelObject) return false;
  const Vec3 leader = GameController::PlayerPosition(GetEngine());
  leading = false;
  // The level is done: the finish button.
  if (FinishView* finish = game->_currentLevelObject->finishView.Get(); finish && finish->isEnabled && finish->button) {
    target = finish->button->GetTransform().Position();
    return true;
  }
  // Upgrades and land it can afford are bought at once.
  const int money = game->GetPlayerProfile() ? game->GetPlayerProfile()->Money() : 0;
  GetEngine().GetScene().FindAll(_buildings);
  for (Building* b : _buildings) {
    if (b->upgradeButton && b->upgradeButton->GetGameObject().ActiveInHierarchy() && money >= b->upgradePrice)
      Buy(*b->upgradeButton);
  }
  GetEngine().GetScene().FindAll(_plots);
  for (LandBuyArea* plot : _plots) {
    if (plot->button && plot->GetGameObject().ActiveInHierarchy() && money >= plot->price) Buy(*plot->button);
  }
  // A full money store is collected by walking in, when money is wanted and no followers are on the
  // way somewhere: in a big town the stores fill faster than the leader walks round them.
  const bool carrying = game->GetPlayerPickupType() != EWorkerTypes::NONE;
  const Job job = NextJob();
  Building* building = job.building;
  const bool collect = !building || (!carrying && MoneyWanted());
  GetEngine().GetScene().FindAll(_buildings);
  for (Building* b : _buildings) {
    if (collect && b->maxMoney > 0 && b->_currentMoney >= b->maxMoney) {
      target = b->GetTransform().Position();
      return true;
    }
  }
  if (!building) return false;
  const EWorkerTypes trade = job.trade;
  const int remain = building->RemainCount(trade);
  const std::vector<GroundZone>& zones = ZonesToAvoid(building, trade);
  // 1. The trade, at the building's zone for it.
  if (game->GetPlayerPickupType() != trade) {
    GetEngine().GetScene().FindAll(_pickups);
    for (ColorPickupView* zone : _pickups) {
      if (zone->_currentColor == trade) {
        target = ZoneDetour::Next(GetEngine(), leader, zone->GetTransform().Position(), zones);
        return true;
      }
    }
    return false;
  }
  // 2. Enough followers (or nobody else free): to the building. Otherwise to the nearest free one.
  const auto& records = game->crowdController->GetCrowdPoints();
  int following = 0;
  std::vector<std::pair<float, Vec3>>& free = _free;
  std::vector<std::pair<float, Vec3>>& refused = _refused;
  free.clear();
  refused.clear();
  for (const auto& r : records) {
    if (r.Type != trade) continue;
    if (r.FollowState == EFollowState::FollowPlayer || r.FollowState == EFollowState::FollowBuilding) ++following;
    if (r.FollowState != EFollowState::FreeRide) continue;
    const Vec3 at = r.CurrentPosition();
    const bool inZone = std::any_of(zones.begin(), zones.end(), [&](const GroundZone& z) { return z.Contains(at); });
    (inZone ? refused : free).emplace_back(Flat(at, leader), at);
  }
  // Workers in a zone to avoid are gathered only when nobody else is free.
  if (free.empty()) free.swap(refused);
  leading = following > 0;
  if (following >= remain || free.empty()) {
    target = building->GetTransform().Position();
  } else {
    // The nearest free worker; after a stall on the same job, the next nearest ones in turn, in case
    // the nearest cannot be reached.
    const size_t pick = static_cast<size_t>(_skipped) % free.size();
    std::nth_element(free.begin(), free.begin() + static_cast<long>(pick), free.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    target = free[pick].second;
  }
  target = ZoneDetour::Next(GetEngine(), leader, target, zones);
  return true;
}

void AutoPilot::Buy(engine::Button& button) {
  // A tap takes effect in the next frame's input: one at a time, so that a purchase is not tapped twice.
  const double now = GetEngine().GetTime().RealTime();
  if (now - _lastBuyTap < kBuyTapSeconds) return;
  if (_finger->TapWorldButton(button)) {
    _lastBuyTap = now;
    return;
  }
  // This pilot buys wherever the leader happens to be, often out of sight of the button.
  button.Click();
}

void AutoPilot::Update() {
  if (!_stick) return;
  WatchProgress();
  if (_tapper->Update(*_finger)) {
    _stick->Release();
    return;
  }
  Vec3 target;
  bool leading = false;
  const Vec3 leader = GameController::PlayerPosition(GetEngine());
  if (!ChooseTarget(target, leading) || Flat(target, leader) < 0.3f) {
    _stick->Release();
    return;
  }
  // Followers walk slower than a running leader.
  _stick->Steer(target - leader, leading ? PilotStick::LeadingDeflection(GetEngine()) : 1.0f);
}

}  // namespace Source::Controllers
