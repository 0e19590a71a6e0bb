#pragma once
/// Owns the crowd: the flat array of records, the parallel array of character views, the crowd
/// limit and the building the leader is at. It places the level's starting crowd, tops the crowd
/// up to its limit, spawns a worker of a trade that buildings need and nobody has, and runs the
/// per-frame pipeline: leader's area, path finding, separation, steering (and the crowd-update
/// notification), rotation and speed, transfer to the characters.
///
/// The steps themselves are a CrowdPipeline: the game's fast one unless another is set when the
/// crowd is made (the tests and benchmarks set the reference pipeline to compare with).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Box.h"
#include "Source/Controllers/CrowdPipeline.h"
#include "Source/CrowdCharacters.h"
#include "Source/LevelDescriptions.h"
#include "Source/Structs_and_enums/PointTransformData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/jobs/InlineJobSystem.h"

class BoundsData;

namespace Source {
class Building;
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
  /// Crowds of at least this many records run their steps on the job system's workers; smaller
  /// ones on the calling thread, where waking the workers for each step costs more than they save
  /// (measured by crowd_bench's crossover table) and the workers can sleep through the frame.
  size_t parallelFrom = kParallelFrom;
  static constexpr size_t kParallelFrom = 1000;
  /// Record i's character is character i.
  CrowdCharacters _characters;
  std::vector<PointTransformData> _crowdPoints;
  int32_t _currentBuildingId = 0;
  int32_t _currentTargetCount = 0;
  engine::Vec3 _currentBuildingPosition{0.0f};
  Box _playerBounds;
  Box _playerLastBounds;
  std::vector<Source::Enums::EWorkerTypes> _workerTypesList;

  CrowdController();
  ~CrowdController() override;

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

  /// Replaces the steps the frame runs (before the first frame; the records are kept).
  void SetPipeline(std::unique_ptr<CrowdPipeline> pipeline);
  const CrowdPipeline& Pipeline() const { return *_pipeline; }
  /// The frame's crowd work: the leader's area, then the pipeline's steps in order. `afterStep`,
  /// when set, is told each step's name as it ends (for profiling).
  void RunFrame(const std::function<void(const char* step)>& afterStep = {});

  void FixedUpdate() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void PlaceWorker(Source::Enums::EWorkerTypes type, Source::Structs_and_enums::EFollowState state);
  void UpdatePlayerBounds();
  float Setting(float Source::Configuration::GameSettings::*field) const;

  std::unique_ptr<CrowdPipeline> _pipeline;
  engine::InlineJobSystem _callingThread;
  std::vector<BoundsData*> _neighbourScratch;
  bool _warnedMissingTemplate = false;
  /// Per record, whether it walked freely before this frame's steering (kept between frames, so
  /// that counting the workers who joined the leader allocates nothing).
  std::vector<char> _wasFreeRide;
  uint64_t _arrayGeneration = 0;
};

}  // namespace Source::Controllers
