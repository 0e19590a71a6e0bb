/*
 * Hands the members of the level's records to a field visitor, each under its own name.
 */
#include "Source/LevelDescriptions.h"

#include "BoundsData.h"
#include "engine/assets/FieldVisitor.h"

namespace Source {

// unlockAfter, like buildingNumber in TaskTargetBuilding, refers to a row of the level's building
// table by position, so reordering the rows changes what it points to.
void BuildingDescription::Reflect(engine::FieldVisitor& v) {
  v.Field("building", building);
  v.Field("buildersTypePickerAnchor", buildersTypePickerAnchor);
  v.Field("bounds", bounds);
  v.Field("unlockAfter", unlockAfter);
  v.Field("addCrowdCount", addCrowdCount);
  v.Field("needToCompleteLevel", needToCompleteLevel);
  v.Field("buildingLevelNeeded", buildingLevelNeeded);
}

void CrowdSpawnDescription::Reflect(engine::FieldVisitor& v) {
  v.Field("type", type);
  v.Field("count", count);
}

void TaskTargetBuilding::Reflect(engine::FieldVisitor& v) {
  v.Field("buildingNumber", buildingNumber);
  v.Field("buildingLevel", buildingLevel);
}

// Level reads targetMoney only for EARN_MONEY tasks, and detectionType and targetBuildings only
// for BUILD tasks.
void TaskDescription::Reflect(engine::FieldVisitor& v) {
  v.Field("taskString", taskString);
  v.Field("type", type);
  v.Field("detectionType", detectionType);
  v.Field("targetBuildings", targetBuildings);
  v.Field("targetMoney", targetMoney);
}

}  // namespace Source
