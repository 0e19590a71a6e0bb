#pragma once
/// A level: its configuration (name, money, crowd, start point, tasks, finish car) and its
/// building table. At run time it numbers its buildings, keeps buildings that wait for another one
/// hidden until that one is complete, records completed buildings (raising the crowd limit for
/// them), activates the finish when every task is done and reports the win when the ride is over.

#include <optional>
#include <string>
#include <vector>

#include "Source/Building.h"
#include "Source/LevelDescriptions.h"
#include "engine/assets/FieldChecks.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"

class BoundsData;
class FinishView;

namespace Source {

class Level final : public engine::Component, public engine::FieldChecks {
 public:
  /// The most workers a level may have: its starting crowd and what its buildings add to the
  /// crowd's limit, together. More would not fit a phone's frame.
  static constexpr int32_t kMaxWorkers = 5000;

  std::string levelName;
  std::vector<TaskDescription> tasks;
  engine::TemplateRef<engine::GameObject> car;
  engine::Ref<FinishView> finishView;
  int32_t rewardMoney = 0;
  int32_t startMoney = 0;
  std::vector<CrowdSpawnDescription> crowdSpawnDescriptions;
  int32_t minMoneyToWin = 0;
  engine::Ref<engine::GameObject> playerStartPoint;
  std::vector<engine::Ref<BoundsData>> startBounds;
  std::vector<BuildingDescription> buildings;
  std::vector<engine::Ref<Building>> _completedBuildings;
  bool _isCompleted = false;
  /// The leader has stepped on the finish button and the car ride is under way (or over).
  bool _rideStarted = false;

  /// Whether the level is won (its win screen shows, or the next level is on its way).
  bool IsCompleted() const { return _isCompleted; }
  std::vector<std::string> GetTaskStrings() const;
  std::vector<bool> GetTasksCompletionState() const;
  /// The same into `out`, reusing its storage: the task list is refreshed every fixed step.
  void GetTasksCompletionState(std::vector<bool>& out) const;
  /// The id of the target's building description; none past the end of the table.
  std::optional<int32_t> GetTaskBuildingID(const TaskTargetBuilding& target) const;
  bool CheckTaskCompletion(const TaskDescription& task) const;
  /// True when every task is done (also for a level without tasks); the argument is not used.
  bool CheckWin(const std::vector<engine::Ref<Building>>& completedBuildings) const;

  /// The leader stepped on the finish button: the ride starts if the level is still won.
  void Finish();

  /// Numbers the buildings of the table before anything else touches the level.
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;
  /// Crowd counts and added crowd are 0 or more, and their sum is at most kMaxWorkers.
  std::optional<engine::Asset::FieldProblem> CheckFields() const override;

 private:
  /// The first recorded completed building with this id, if it is still alive.
  Building* CompletedBuildingWithId(int32_t id) const;
  void RecordCompletedBuildings();
  void UnlockBuildings();
  void RideComplete();

  /// RecordCompletedBuildings' search, kept for its storage (it runs every fixed step).
  std::vector<Building*> _foundBuildings;
};

}  // namespace Source
