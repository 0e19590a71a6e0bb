/*
 * Works out where to send the player first. It walks the level's tasks in order, resolves each
 * target's ID to a building in the scene, and answers with a position taken from the first
 * unfinished building it finds. No result is kept between calls, so the answer follows the tasks
 * as they are completed.
 */
#include "Source/LevelGoal.h"

#include <limits>
#include <vector>

#include "Source/Building.h"
#include "Source/ColorPickupView.h"
#include "Source/Level.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Source {

namespace {

Building* LiveBuildingWithId(const std::vector<Building*>& buildings, int32_t id) {
  for (Building* b : buildings) {
    if (b->GetID() == id) return b;
  }
  return nullptr;
}

// The building's own zone of the trade: the one of that trade nearest to it.
std::optional<engine::Vec3> NearestZone(const engine::Scene& scene, Source::Enums::EWorkerTypes trade,
                                        const engine::Vec3& building) {
  std::optional<engine::Vec3> best;
  // Starting at the largest float lets the first matching zone win at any ordinary distance; on a
  // tie the earlier one stays, since the test is strict.
  float bestDistance = std::numeric_limits<float>::max();
  for (ColorPickupView* zone : scene.FindAll<ColorPickupView>()) {
    if (zone->_currentColor != trade) continue;
    const engine::Vec3 p = zone->GetTransform().Position();
    const float d = glm::length(p - building);
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

}  // namespace

std::optional<engine::Vec3> FirstGoalPosition(const Level& level, const engine::Scene& scene) {
  const std::vector<Building*> buildings = scene.FindAll<Building>();
  for (const TaskDescription& task : level.tasks) {
    if (task.type != ETaskType::BUILD || level.CheckTaskCompletion(task)) continue;
    for (const TaskTargetBuilding& target : task.targetBuildings) {
      const std::optional<int32_t> id = level.GetTaskBuildingID(target);
      // A target without an ID, or whose ID matches no building in the scene, gives null here and
      // is passed over by the next test.
      Building* building = id ? LiveBuildingWithId(buildings, *id) : nullptr;
      if (!building || building->IsBuildingComplete()) continue;
      const engine::Vec3 at = building->GetTransform().Position();
      const std::vector<WorkersData*> needed = building->GetNeededWorkers();
      // An unfinished building that needs no workers is the goal itself; front() below requires a
      // non-empty list.
      if (needed.empty()) return at;
      return NearestZone(scene, needed.front()->Color, at).value_or(at);
    }
  }
  return std::nullopt;
}

}  // namespace Source
