#pragma once
/// One stage of a building: its demand per trade and the queries others make of it. (Worker
/// intake, construction, money and upgrades come with the buildings.)

#include <cstdint>
#include <vector>

#include "Source/WorkersData.h"
#include "engine/core/Component.h"

namespace Source {

class Building final : public engine::Component {
 public:
  int32_t buildingLevel = 0;
  bool isTutorialObjective = false;
  bool isCompletedBuildingForm = false;
  int32_t _id = 0;
  std::vector<WorkersData> _workers;
  std::vector<Source::Enums::EWorkerTypes> _spawn;
  bool _enoughWorkers = false;

  /// RemainCount of the first demand record of this trade; 0 when there is none.
  int32_t RemainCount(Source::Enums::EWorkerTypes color);
  /// The demand records still needing workers, in order (the records themselves).
  std::vector<WorkersData*> GetNeededWorkers();
  bool IsSpawningBuilding() const { return !_spawn.empty(); }
  bool IsBuildingComplete() const { return isCompletedBuildingForm && _enoughWorkers; }
  bool IsBuildingAlmostComplete() const { return isCompletedBuildingForm; }
  int32_t GetBuildingLevel() const { return buildingLevel; }
  void SetID(int32_t id) { _id = id; }
  int32_t GetID() const { return _id; }

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source
