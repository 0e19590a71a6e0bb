#include "Source/Building.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Building, "Building")

namespace Source {

int32_t Building::RemainCount(Source::Enums::EWorkerTypes color) {
  for (WorkersData& w : _workers) {
    if (w.Color == color) return w.RemainCount();
  }
  return 0;
}

std::vector<WorkersData*> Building::GetNeededWorkers() {
  std::vector<WorkersData*> out;
  for (WorkersData& w : _workers) {
    if (w.RemainCount() > 0) out.push_back(&w);
  }
  return out;
}

void Building::Reflect(engine::FieldVisitor& v) {
  v.Field("buildingLevel", buildingLevel);
  v.Field("isTutorialObjective", isTutorialObjective);
  v.Field("isCompletedBuildingForm", isCompletedBuildingForm);
  v.Field("_workers", _workers);
  v.Field("_spawn", _spawn);
}

}  // namespace Source
