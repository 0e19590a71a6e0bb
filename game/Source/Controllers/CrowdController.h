#pragma once
/// Owns the crowd: its records, its limit and the building the leader is at. (Placement in the
/// walkable areas, characters and the per-frame pipeline come with the crowd simulation.)

#include <cstdint>
#include <vector>

#include "Source/LevelDescriptions.h"
#include "Source/Structs_and_enums/PointTransformData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class BoundsData;

namespace Source {
class Building;
class PlayerView;
}  // namespace Source

namespace Source::Controllers {

class CrowdController final : public engine::Component {
 public:
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  engine::Ref<PlayerView> player;
  std::vector<engine::Ref<BoundsData>> crowdStartBounds;
  int32_t crowdLimit = 0;
  std::vector<PointTransformData> _crowdPoints;
  int32_t _currentBuildingId = 0;
  int32_t _currentTargetCount = 0;
  engine::Vec3 _currentBuildingPosition{0.0f};
  std::vector<Source::Enums::EWorkerTypes> _workerTypesList;

  void Setup(const std::vector<CrowdSpawnDescription>& spawnDescription,
             const std::vector<engine::Ref<BoundsData>>& boundsDatas);
  void SpawnMoreCharacters(int32_t count);
  void ClearCrowd();
  /// Records in any state but Teleportation and Disabled.
  int32_t GetCurrentActiveCrowdCount() const;
  std::vector<PointTransformData> GetPlayerFollowingPoints() const;
  void SetCurrentBuilding(Building* data, const engine::Vec3& position, int32_t id);
  std::vector<PointTransformData>& GetCrowdPoints() { return _crowdPoints; }
  void SetCrowdPoints(std::vector<PointTransformData> points) { _crowdPoints = std::move(points); }

  void FixedUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  PointTransformData NewRecord(Source::Enums::EWorkerTypes type, Source::Structs_and_enums::EFollowState state);
};

}  // namespace Source::Controllers
