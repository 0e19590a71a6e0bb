#pragma once
/// Owns the crowd: the flat array of records, the parallel array of character views, the crowd
/// limit and the building the leader is at. It places the level's starting crowd, tops the crowd
/// up to its limit, spawns a worker of a trade that buildings need and nobody has, and runs the
/// per-frame pipeline: leader's area, path finding, separation, steering (and the crowd-update
/// notification), rotation and speed, transfer to the characters.
///
/// The steps run in their fast form (path finding's area checks in parallel with hints, states
/// counted once, separation through a spatial grid, rotation, transfer and the characters' updates
/// in one parallel pass, scratch arrays kept between frames); `useReferenceJobs` runs every step
/// exactly as written instead, which tests and benchmarks compare against byte for byte.

#include <cstdint>
#include <memory>
#include <vector>

#include "Box.h"
#include "Source/Controllers/CrowdPathFinder.h"
#include "Source/LevelDescriptions.h"
#include "Source/Jobs/NeighbourGrid.h"
#include "Source/Structs_and_enums/PointTransformData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/jobs/FrameArray.h"
#include "engine/jobs/TransformAccessArray.h"

class BoundsData;

namespace Source {
class Building;
class CharacterView;
class PlayerView;
namespace Configuration {
class GameSettings;
}
}  // namespace Source

namespace Source::Controllers {

class CrowdController final : public engine::Component {
 public:
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  engine::Ref<PlayerView> player;
  std::vector<engine::Ref<BoundsData>> crowdStartBounds;
  int32_t crowdLimit = 0;
  std::vector<CharacterView*> _onCharactersUpdate;
  std::vector<engine::Ref<CharacterView>> _characters;
  std::vector<PointTransformData> _crowdPoints;
  std::vector<PointTransformData> _crowdPointsBeforeMove;
  int32_t _currentBuildingId = 0;
  int32_t _currentTargetCount = 0;
  engine::Vec3 _currentBuildingPosition{0.0f};
  Box _playerBounds;
  Box _playerLastBounds;
  std::vector<Source::Enums::EWorkerTypes> _workerTypesList;
  bool useReferenceJobs = false;

  void Setup(const std::vector<CrowdSpawnDescription>& spawnDescription,
             const std::vector<engine::Ref<BoundsData>>& boundsDatas);
  void SpawnMoreCharacters(int32_t count);
  void ForceSpawnMoreCharacters(Source::Enums::EWorkerTypes type, int32_t count);
  void ClearCrowd();
  void CheckNeededWorkers();
  /// Records in any state but Teleportation and Disabled.
  int32_t GetCurrentActiveCrowdCount() const;
  std::vector<PointTransformData> GetPlayerFollowingPoints() const;
  void SetCurrentBuilding(Building* data, const engine::Vec3& position, int32_t id);
  std::vector<PointTransformData>& GetCrowdPoints() { return _crowdPoints; }
  /// Replaces the crowd's array (a new array: see ArrayGeneration).
  void SetCrowdPoints(std::vector<PointTransformData> points);
  /// Changes whenever the crowd's array is replaced by another one (set up, cleared, grown or
  /// set from outside); the frame's stages work on the same array and leave it as it is.
  uint64_t ArrayGeneration() const { return _arrayGeneration; }
  /// A delayed write: sets record `index`'s follow state only if the array is still the one of
  /// `generation`; false (nothing written) otherwise.
  bool SetFollowStateIfSameArray(uint64_t generation, size_t index, Source::Structs_and_enums::EFollowState state);

  // The steps of the frame, in order (public for tests and benchmarks).
  void UpdatePlayerBounds();
  /// Keeps the records as they are before this frame's moves (for rotation and speed), then
  /// finds paths.
  void SnapshotAndFindPath();
  void FindPath();
  void CollideCrowd();
  void MoveCrowd();
  void CalcSpeedAndRotation();
  void MoveCharacters();
  /// Rotation and speed, transfer and the characters' own updates in one parallel pass: the
  /// shipped form of the three steps above plus the characters' update.
  void RotateAndUpdateCharacters();

  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void PlaceWorker(Source::Enums::EWorkerTypes type, Source::Structs_and_enums::EFollowState state);
  /// The record's effects and visibility, shown on its character.
  void ShowCharacterState(CharacterView& c, PointTransformData& r);
  float Setting(float Source::Configuration::GameSettings::*field) const;

  engine::FrameArray<PointTransformData> _jobOutput;
  Source::Jobs::NeighbourGrid _grid;
  engine::TransformAccessArray _transforms;
  std::vector<int> _transformRecord;  // per transform slot: its record
  std::vector<uint8_t> _needsMainThread;  // per character: effects or visibility to apply
  CrowdPathFinder _pathFinder;
  std::vector<BoundsData*> _neighbourScratch;
  bool _warnedMissingTemplate = false;
  uint64_t _arrayGeneration = 0;
};

}  // namespace Source::Controllers
