#include "Source/Controllers/CrowdController.h"

#include "BoundsData.h"
#include "Source/Building.h"
#include "Source/PlayerView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Random.h"
#include "engine/loop/Engine.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::CrowdController, "CrowdController")

namespace Source::Controllers {

using Source::Enums::EWorkerTypes;
using Source::Structs_and_enums::EFollowState;

void CrowdController::Reflect(engine::FieldVisitor& v) {
  v.Field("player", player);
  v.Field("crowdLimit", crowdLimit);
}

CrowdController::PointTransformData CrowdController::NewRecord(EWorkerTypes type, EFollowState state) {
  PointTransformData r{};
  r.Type = type;
  r.FollowState = state;
  r.FreeRideSpeed = GetEngine().GetRandom().Range(1.0f, 2.0f);
  return r;
}

void CrowdController::Setup(const std::vector<CrowdSpawnDescription>& spawnDescription,
                            const std::vector<engine::Ref<BoundsData>>& boundsDatas) {
  int32_t total = 0;
  for (const auto& d : spawnDescription) total += std::max(0, d.count);
  crowdStartBounds = boundsDatas;
  _crowdPoints.clear();
  _crowdPoints.reserve(static_cast<size_t>(total));
  crowdLimit = total;
  _workerTypesList.clear();
  for (const auto& d : spawnDescription) {
    _workerTypesList.push_back(d.type);
    for (int32_t i = 0; i < d.count; ++i) _crowdPoints.push_back(NewRecord(d.type, EFollowState::FreeRide));
  }
}

void CrowdController::SpawnMoreCharacters(int32_t count) {
  if (_workerTypesList.empty()) return;
  for (int32_t i = 0; i < count; ++i) {
    EWorkerTypes type = _workerTypesList[static_cast<size_t>(GetEngine().GetRandom().Range(0, static_cast<int>(_workerTypesList.size())))];
    _crowdPoints.push_back(NewRecord(type, EFollowState::Disabled));
  }
}

void CrowdController::ClearCrowd() { _crowdPoints.clear(); }

int32_t CrowdController::GetCurrentActiveCrowdCount() const {
  int32_t n = 0;
  for (const auto& r : _crowdPoints) {
    if (r.FollowState != EFollowState::Teleportation && r.FollowState != EFollowState::Disabled) ++n;
  }
  return n;
}

std::vector<CrowdController::PointTransformData> CrowdController::GetPlayerFollowingPoints() const {
  std::vector<PointTransformData> out;
  for (const auto& r : _crowdPoints) {
    if (r.FollowState == EFollowState::FollowPlayer) out.push_back(r);
  }
  return out;
}

void CrowdController::SetCurrentBuilding(Building* data, const engine::Vec3& position, int32_t id) {
  _currentBuildingId = id;
  _currentBuildingPosition = position;
  _currentTargetCount = data && data->Alive() && player ? data->RemainCount(player->currentPickupType) : 0;
}

void CrowdController::FixedUpdate() {
  int32_t length = static_cast<int32_t>(_crowdPoints.size());
  if (length < crowdLimit) SpawnMoreCharacters(crowdLimit - length);
}

}  // namespace Source::Controllers
