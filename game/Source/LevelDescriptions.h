#pragma once
/// The value records a level file fills in: its buildings, its starting crowd and its tasks.

#include <cstdint>
#include <string>
#include <vector>

#include "Source/Enums/EWorkerTypes.h"
#include "engine/assets/EnumInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class BoundsData;

namespace Source {

struct BuildingDescription {
  engine::Ref<engine::GameObject> building;
  engine::Ref<engine::GameObject> buildersTypePickerAnchor;
  engine::Ref<BoundsData> bounds;
  int32_t unlockAfter = -1;
  int32_t addCrowdCount = 0;
  bool needToCompleteLevel = false;
  int32_t buildingLevelNeeded = 0;

  /// The identity number of the `building` object, also after it was destroyed; never 0 for a set
  /// reference.
  int32_t ID() const { return building.InstanceId(); }
  void Reflect(engine::FieldVisitor& v);
};

struct CrowdSpawnDescription {
  Source::Enums::EWorkerTypes type = Source::Enums::EWorkerTypes::NONE;
  int32_t count = 0;
  void Reflect(engine::FieldVisitor& v);
};

enum class ETaskType : int32_t { BUILD = 0, EARN_MONEY = 1 };
enum class ETaskBuildingDetectionType : int32_t { AND = 0, OR = 1 };

struct TaskTargetBuilding {
  int32_t buildingNumber = 0;
  int32_t buildingLevel = 0;
  void Reflect(engine::FieldVisitor& v);
};

struct TaskDescription {
  std::string taskString;
  ETaskType type = ETaskType::BUILD;
  ETaskBuildingDetectionType detectionType = ETaskBuildingDetectionType::AND;
  std::vector<TaskTargetBuilding> targetBuildings;
  int32_t targetMoney = 0;
  void Reflect(engine::FieldVisitor& v);
};

}  // namespace Source

ENGINE_ENUM_NAMES(Source::ETaskType, {"BUILD", 0}, {"EARN_MONEY", 1})
ENGINE_ENUM_NAMES(Source::ETaskBuildingDetectionType, {"AND", 0}, {"OR", 1})
