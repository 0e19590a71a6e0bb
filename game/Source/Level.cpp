#include "Source/Level.h"

#include "BoundsData.h"
#include "FinishView.h"
#include "Source/Controllers/GameController.h"
#include "Source/PlayerProfile.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Level, "Level")

namespace Source {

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

void Level::Awake() {
  for (BuildingDescription& d : buildings) {
    engine::GameObject* object = d.building.Get();
    if (!object) continue;
    if (auto* b = object->GetComponent<Building>()) b->_id = d.ID();
  }
}

std::vector<std::string> Level::GetTaskStrings() const {
  std::vector<std::string> out;
  for (const TaskDescription& t : tasks) out.push_back(t.taskString);
  return out;
}

std::vector<bool> Level::GetTasksCompletionState() const {
  std::vector<bool> out;
  for (const TaskDescription& t : tasks) out.push_back(CheckTaskCompletion(t));
  return out;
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
      auto* gc = Controllers::GameController::Instance();
      int32_t money = gc && gc->GetPlayerProfile() ? gc->GetPlayerProfile()->Money() : 0;
      return task.targetMoney <= 0 || money >= task.targetMoney;
    }
    case ETaskType::BUILD:
      if (task.detectionType == ETaskBuildingDetectionType::AND) {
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
  for (bool done : GetTasksCompletionState()) {
    if (!done) return false;
  }
  return true;
}

}  // namespace Source
