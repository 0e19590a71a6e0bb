/*
 * Drives a level from its table of buildings to the win. Awake hands out the ids by which later
 * steps match scene objects to table rows, Start sets what is visible at first, and the fixed step
 * records finished buildings, unlocks rows that waited for them and opens the finish.
 * _completedBuildings links these parts: recording fills it, unlocking and the build tasks read
 * it. From there callbacks take over: a click runs Finish, and the end of the ride runs
 * RideComplete, which reports the win.
 */
#include "Source/Level.h"

#include "BoundsData.h"
#include "FinishView.h"
#include "LandBuyArea.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/PlayerProfile.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT_AS(Source::Level, "Level")

namespace Source {

namespace {
/// Whether the object or one of its ancestors is to be destroyed at the end of the frame.
bool OnItsWayOut(const engine::GameObject& object) {
  for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    if (t->GetGameObject().DestroyPending()) return true;
  }
  return false;
}
}  // namespace

// LevelFootprint looks up "car", "crowdSpawnDescriptions" and "buildings" by the same strings in
// the template's JSON, so a field renamed here must be renamed there as well, or its objects drop
// out of the count.
void Level::Reflect(engine::FieldVisitor& v) {
  v.Field("levelName", levelName);
  v.Field("tasks", tasks);
  v.Field("car", car);
  v.Field("finishView", finishView);
  v.Field("rewardMoney", rewardMoney);
  v.Field("startMoney", startMoney);
  v.Field("crowdSpawnDescriptions", crowdSpawnDescriptions);
  v.Field("minMoneyToWin", minMoneyToWin);
  v.Field("playerStartPoint", playerStartPoint);
  v.Field("startBounds", startBounds);
  v.Field("buildings", buildings);
}

std::optional<engine::Asset::FieldProblem> Level::CheckFields() const {
  int64_t workers = 0;  // wide enough for any sum of the counts checked so far
  using Problem = engine::Asset::FieldProblem;
  // Names the field that breaks a rule: with 4,990 workers so far, a building that adds 20 makes
  // 5,010 and is the one reported. A negative count is refused before it is added, so it cannot
  // make room for others.
  auto add = [&](int32_t count, std::string field) -> std::optional<Problem> {
    if (count < 0) return Problem{field, "expected 0 or more workers, found " + std::to_string(count)};
    workers += count;
    if (workers > kMaxWorkers) {
      return Problem{field, "the level has " + std::to_string(workers) + " workers with this one, " +
                                "more than the limit of " + std::to_string(kMaxWorkers)};
    }
    return std::nullopt;
  };
  for (size_t i = 0; i < crowdSpawnDescriptions.size(); ++i) {
    const std::string field = "crowdSpawnDescriptions[" + std::to_string(i) + "].count";
    if (auto p = add(crowdSpawnDescriptions[i].count, field)) return p;
  }
  for (size_t i = 0; i < buildings.size(); ++i) {
    if (auto p = add(buildings[i].addCrowdCount, "buildings[" + std::to_string(i) + "].addCrowdCount")) return p;
  }
  return std::nullopt;
}

void Level::Awake() {
  // The id comes from the row's reference to the object, so RecordCompletedBuildings can find the
  // row again by comparing the two.
  for (BuildingDescription& d : buildings) {
    engine::GameObject* object = d.building.Get();
    if (!object) continue;
    if (auto* b = object->GetComponent<Building>()) {
      b->_id = d.ID();
    } else if (auto* plot = object->GetComponent<LandBuyArea>()) {
      plot->_id = d.ID();
    }
  }
}

void Level::Start() {
  for (BuildingDescription& d : buildings) {
    if (!d.building) continue;
    d.building->SetActive(d.unlockAfter == -1);
    if (d.bounds) d.bounds->SetEnabled(d.unlockAfter != -1);
  }
  if (finishView) {
    finishView->Setup(car, minMoneyToWin, Controllers::GameController::GetPlayerController(GetEngine()));
    finishView->onClick.RemoveAllListeners();
    finishView->onClick.AddListener(engine::WhileAlive(this, &Level::Finish));
  }
}

void Level::FixedUpdate() {
  if (_isCompleted) return;
  // Recording comes before unlocking and the win test, so a building found complete in this step
  // opens its followers and counts for the tasks at once, not a step later.
  RecordCompletedBuildings();
  UnlockBuildings();
  // The isEnabled test keeps a finish that is already open from being activated, and TasksComplete
  // from being called, again on each step.
  if (finishView && CheckWin(_completedBuildings) && !finishView->isEnabled) {
    finishView->SetActive(true);
    if (auto* game = Controllers::GameController::Instance(GetEngine())) game->TasksComplete();
  }
}

void Level::RecordCompletedBuildings() {
  auto* game = Controllers::GameController::Instance(GetEngine());
  GetEngine().GetScene().FindAll(_foundBuildings);
  for (Building* b : _foundBuildings) {
    if (!b->Alive()) continue;
    // A level that replaces another runs its first fixed step while the old level's buildings still
    // stand (destruction waits for the end of the frame): they are no longer in play.
    if (OnItsWayOut(b->GetGameObject())) continue;
    engine::Ref<Building> ref(b);
    bool recorded = std::find(_completedBuildings.begin(), _completedBuildings.end(), ref) != _completedBuildings.end();
    if (b->IsBuildingComplete() && !recorded) {
      // The crowd limit grows only when the building is first recorded. A building whose id
      // matches no row is still recorded, but adds no crowd.
      auto it = std::find_if(buildings.begin(), buildings.end(),
                             [&](const BuildingDescription& d) { return d.ID() == b->_id; });
      auto* crowd = Controllers::GameController::GetCrowdController(GetEngine());
      if (it != buildings.end() && it->addCrowdCount >= 1 && crowd) crowd->crowdLimit += it->addCrowdCount;
      if (game) game->ResetPlayerPickupType(*b);
      _completedBuildings.push_back(ref);
    }
    // Outside the first-time branch, so BuildingComplete is called on every fixed step while the
    // condition holds and has to bear the repetition.
    if ((b->IsBuildingComplete() || b->isCompletedBuildingForm) && game) game->BuildingComplete(*b);
  }
}

void Level::UnlockBuildings() {
  const int32_t count = static_cast<int32_t>(buildings.size());
  for (BuildingDescription& d : buildings) {
    // unlockAfter is a row of this same table; a value outside it leaves the building as Start set
    // it.
    if (d.unlockAfter < 0 || d.unlockAfter >= count) continue;
    int32_t p = buildings[static_cast<size_t>(d.unlockAfter)].ID();
    // Worked out anew each step: with unlockAfter 2, the row is open while a living recorded
    // building carries the id of buildings[2], and is hidden again when none does.
    bool unlocked = false;
    for (const auto& b : _completedBuildings) {
      if (b.Alive() && b->_id == p) {
        unlocked = true;
        break;
      }
    }
    if (d.building) d.building->SetActive(unlocked);
    if (d.bounds) d.bounds->SetEnabled(!unlocked);
  }
}

void Level::Finish() {
  if (!CheckWin(_completedBuildings)) return;  // a task came undone since the finish opened
  auto* game = Controllers::GameController::Instance(GetEngine());
  if (game && game->tutorialController) game->tutorialController->isEnabled = false;
  if (!finishView) return;
  _rideStarted = true;
  // The listener has to be in place before Ride, so that even a ride that ends within the call is
  // reported.
  finishView->onRideComplete.RemoveAllListeners();
  finishView->onRideComplete.AddListener(engine::WhileAlive(this, &Level::RideComplete));
  finishView->Ride();
}

void Level::RideComplete() {
  if (_isCompleted) return;
  // Set before Win is called, so whatever Win runs already sees the level as completed, and a
  // second report of the ride's end stops at the check above.
  _isCompleted = true;
  if (auto* game = Controllers::GameController::Instance(GetEngine())) game->Win();
}

std::vector<std::string> Level::GetTaskStrings() const {
  std::vector<std::string> out;
  for (const TaskDescription& t : tasks) out.push_back(t.taskString);
  return out;
}

std::vector<bool> Level::GetTasksCompletionState() const {
  std::vector<bool> out;
  GetTasksCompletionState(out);
  return out;
}

void Level::GetTasksCompletionState(std::vector<bool>& out) const {
  out.clear();
  for (const TaskDescription& t : tasks) out.push_back(CheckTaskCompletion(t));
}

std::optional<int32_t> Level::GetTaskBuildingID(const TaskTargetBuilding& target) const {
  if (target.buildingNumber < 0 || target.buildingNumber >= static_cast<int32_t>(buildings.size())) return std::nullopt;
  return buildings[static_cast<size_t>(target.buildingNumber)].ID();
}

Building* Level::CompletedBuildingWithId(int32_t id) const {
  for (const auto& b : _completedBuildings) {
    // A destroyed building cannot match: its successor or plot carries the id on.
    if (b.Alive() && b->_id == id) return b.Get();
  }
  return nullptr;
}

bool Level::CheckTaskCompletion(const TaskDescription& task) const {
  switch (task.type) {
    case ETaskType::EARN_MONEY: {
      auto* gc = Controllers::GameController::Instance(GetEngine());
      int32_t money = gc && gc->GetPlayerProfile() ? gc->GetPlayerProfile()->Money() : 0;
      // A target of 0 or less is met at once; without a game or a profile the money counts as 0.
      return task.targetMoney <= 0 || money >= task.targetMoney;
    }
    case ETaskType::BUILD:
      if (task.detectionType == ETaskBuildingDetectionType::AND) {
        // Each target needs a living recorded building of at least its level. An empty list passes
        // here and fails under OR; a target number outside the table fails the task here and is
        // passed over under OR.
        bool result = true;
        for (const TaskTargetBuilding& t : task.targetBuildings) {
          auto id = GetTaskBuildingID(t);
          Building* b = id ? CompletedBuildingWithId(*id) : nullptr;
          if (!b || b->buildingLevel < t.buildingLevel) result = false;
        }
        return result;
      }
      if (task.detectionType == ETaskBuildingDetectionType::OR) {
        bool result = false;
        for (const TaskTargetBuilding& t : task.targetBuildings) {
          auto id = GetTaskBuildingID(t);
          Building* b = id ? CompletedBuildingWithId(*id) : nullptr;
          if (b && b->buildingLevel >= t.buildingLevel) result = true;
        }
        return result;
      }
      return true;
  }
  return false;
}

bool Level::CheckWin(const std::vector<engine::Ref<Building>>&) const {
  // Asked afresh on each call, so a win can be lost again: with a target of 100, money falling
  // from 110 to 90 turns it false.
  return std::all_of(tasks.begin(), tasks.end(), [this](const TaskDescription& t) { return CheckTaskCompletion(t); });
}

}  // namespace Source
