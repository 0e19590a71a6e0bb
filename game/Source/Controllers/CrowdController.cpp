/*
 * Keeps the crowd as an array of worker records beside a batch of characters; placing a worker
 * adds one entry to each. The fixed step tops the array up to its limit and supplies trades the
 * buildings lack, while the frame update passes the records through a replaceable pipeline: find
 * paths, collide and steer, tell the listeners, then rotate and show. The leader's area is settled
 * before that, because steering reads it. Whenever the array is replaced, cleared or lengthened a
 * generation number goes up, so a state change scheduled on an earlier array can be recognised and
 * dropped.
 */
#include "Source/Controllers/CrowdController.h"

#include <algorithm>
#include <cmath>

#include "BoundsData.h"
#include "Source/Building.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/CrowdFastPipeline.h"
#include "Source/Controllers/GameController.h"
#include "Source/Feedback/GameFeedback.h"
#include "Source/Extensions_And_Helpers/RandomHelpers.h"
#include "Source/PlayerView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::CrowdController, "CrowdController")

namespace Source::Controllers {

using engine::Vec3;
using Source::Enums::EWorkerTypes;
using Source::Extensions_And_Helpers::RandomHelpers;
using Source::Structs_and_enums::EFollowState;

// A pipeline exists from construction on, so RunFrame uses it without a null check.
CrowdController::CrowdController() : _pipeline(std::make_unique<CrowdFastPipeline>()) {}

CrowdController::~CrowdController() = default;

// A null pipeline is ignored and the current one stays, which keeps the pointer valid for
// RunFrame.
void CrowdController::SetPipeline(std::unique_ptr<CrowdPipeline> pipeline) {
  if (pipeline) _pipeline = std::move(pipeline);
}

void CrowdController::Reflect(engine::FieldVisitor& v) {
  v.Field("player", player);
  v.Field("crowdLimit", crowdLimit);
}

// Reads one settings value through a member pointer. Without settings the result is 0, so radii,
// distances and speeds all become 0 rather than failing.
float CrowdController::Setting(float Source::Configuration::GameSettings::*field) const {
  auto* settings = GameController::GetGameSettings(GetEngine());
  return settings ? settings->*field : 0.0f;
}

// Appends one record and one character together, so both grow by one per call. The crowd limit is
// not checked here; callers decide how many to place and in which state.
void CrowdController::PlaceWorker(EWorkerTypes type, EFollowState state) {
  engine::Engine& e = GetEngine();
  // 1. The character of the trade: a slot in the crowd's batch, drawn as the trade's template draws.
  const engine::Template* characterTemplate = nullptr;
  auto* settings = GameController::GetGameSettings(e);
  const Configuration::CharacterType* entry =
      settings && settings->characterTypes ? settings->characterTypes->Find(type) : nullptr;
  if (entry && entry->CharacterTemplate) {
    characterTemplate = entry->CharacterTemplate.Get();
  } else if (!_warnedMissingTemplate) {
    // Logged once per controller, since a crowd of one trade would repeat it for each worker. The
    // null template is still passed on to the batch, so the record does not go without its
    // character.
    engine::Log::Error("CrowdController: no character template for trade " + engine::EnumName(type) +
                       "; using a bare character");
    _warnedMissingTemplate = true;
  }
  if (!_characters.Attached()) _characters.Attach(GetGameObject());

  // 2-5. A random start area and position, the area that contains it, and a neighbour to head for.
  PointTransformData r{};
  Vec3 position(0.0f);
  BoundsData* area = nullptr;
  BoundsData* target = nullptr;
  // With no start areas, or when the drawn reference is empty, the worker is placed at the origin.
  if (!crowdStartBounds.empty()) {
    const engine::Ref<BoundsData>& start = RandomHelpers::RandomElement(e.GetRandom(), crowdStartBounds);
    if (start) {
      Box box = start->GetBounds();
      float x = e.GetRandom().Range(box.Min().x, box.Max().x);
      float z = e.GetRandom().Range(box.Min().z, box.Max().z);
      position = Vec3(x, 0.0f, z);
    }
  }
  // The first area in the list that contains the point wins, even if others overlap there. If none
  // does, the record keeps its default current and target bounds.
  for (BoundsData* b : BoundsData::AllBounds(e)) {
    if (b->GetBounds().Contains(position)) {
      area = b;
      break;
    }
  }
  if (area) {
    const auto& neighbours = area->OtherNeighbours(_neighbourScratch);
    // An area without neighbours becomes its own target.
    target = neighbours.empty() ? area : RandomHelpers::RandomElement(e.GetRandom(), neighbours);
  }
  // 6. The record.
  r.SetCurrentPosition(position);
  if (area) r.SetCurrentBounds(area->GetBounds());
  if (target) r.TargetBounds = target->GetBounds();
  r.Rotation = {0.0f, 0.0f, 0.0f, 1.0f};
  r.Speed = 0.0f;
  r.Type = type;
  r.FollowState = state;
  r.NeedToPlayPickupFX = 0;
  r.NeedToPlaySpawnFX = 0;
  r.FreeRideSpeed = e.GetRandom().Range(1.0f, 2.0f);
  _crowdPoints.push_back(r);
  ++_arrayGeneration;  // a longer array: releases scheduled on the old one are dropped
  _characters.Add(characterTemplate, position);
}

// Starts a new crowd. The start areas must be stored before the loop, because PlaceWorker draws
// positions from them. Negative counts add nothing: counts of 3, -1 and 2 give a limit of 5 and
// five workers, so the next fixed step has nothing to top up.
void CrowdController::Setup(const std::vector<CrowdSpawnDescription>& spawnDescription,
                            const std::vector<engine::Ref<BoundsData>>& boundsDatas) {
  int32_t total = 0;
  for (const auto& d : spawnDescription) total += std::max(0, d.count);
  crowdStartBounds = boundsDatas;
  _characters.Clear();
  _crowdPoints.clear();
  ++_arrayGeneration;
  _crowdPoints.reserve(static_cast<size_t>(total));
  crowdLimit = total;
  _workerTypesList.clear();
  for (const auto& d : spawnDescription) {
    // One entry per description, even with a count of 0. A trade described twice is therefore
    // drawn twice as often by SpawnMoreCharacters.
    _workerTypesList.push_back(d.type);
    for (int32_t i = 0; i < d.count; ++i) PlaceWorker(d.type, EFollowState::FreeRide);
  }
}

// Adds workers of randomly drawn trades in the Disabled state, unlike Setup and
// ForceSpawnMoreCharacters, whose workers are free at once. Without a preceding Setup there are no
// trades to draw from and nothing happens.
void CrowdController::SpawnMoreCharacters(int32_t count) {
  if (_workerTypesList.empty()) return;
  // Counted once per call over records in every state, Disabled ones included.
  const auto builders = std::count_if(_crowdPoints.begin(), _crowdPoints.end(),
                                      [](const PointTransformData& r) { return r.Type == EWorkerTypes::BUILDER; });
  for (int32_t i = 0; i < count; ++i) {
    std::vector<EWorkerTypes> candidates = _workerTypesList;
    // From 12 builders on, one builder entry leaves the draw. The size test keeps the candidates
    // from running empty: a list holding only BUILDER goes on producing builders.
    if (builders >= 12 && _workerTypesList.size() >= 2) {
      auto it = std::find(candidates.begin(), candidates.end(), EWorkerTypes::BUILDER);
      if (it != candidates.end()) candidates.erase(it);
    }
    PlaceWorker(RandomHelpers::RandomElement(GetEngine().GetRandom(), candidates), EFollowState::Disabled);
  }
}

// Ignores the crowd limit, so the array may grow past it; FixedUpdate then adds nothing until it
// is shorter again.
void CrowdController::ForceSpawnMoreCharacters(EWorkerTypes type, int32_t count) {
  for (int32_t i = 0; i < count; ++i) PlaceWorker(type, EFollowState::FreeRide);
}

void CrowdController::SetCrowdPoints(std::vector<PointTransformData> points) {
  _crowdPoints = std::move(points);
  ++_arrayGeneration;
}

// An index means something only for the array it was taken from, so the caller passes the
// generation it saw then. A mismatch or an index past the end changes nothing and returns false.
bool CrowdController::SetFollowStateIfSameArray(uint64_t generation, size_t index, EFollowState state) {
  if (generation != _arrayGeneration || index >= _crowdPoints.size()) return false;
  _crowdPoints[index].FollowState = state;
  return true;
}

// The limit and the list of trades are kept, so after a Setup with workers the next fixed step
// fills the array again, with Disabled records.
void CrowdController::ClearCrowd() {
  _characters.Clear();
  _crowdPoints.clear();
  ++_arrayGeneration;
}

// One completed producing building anywhere turns this supply off. Otherwise each trade still
// needed gets one free worker if nobody of it is present. Two buildings lacking the same trade
// cause only one to be added, since the second already finds the first one's worker.
void CrowdController::CheckNeededWorkers() {
  // Every fixed step: the buildings are visited where the scene keeps them, with no list made.
  const engine::Scene& scene = GetEngine().GetScene();
  bool producing = false;
  scene.ForEach<Building>(
      [&producing](Building& b) { producing = producing || (b.IsSpawningBuilding() && b.isCompletedBuildingForm); });
  if (producing) return;  // producing buildings supply workers
  scene.ForEach<Building>([this](Building& b) {
    for (WorkersData& need : b._workers) {
      if (need.RemainCount() <= 0) continue;
      // Disabled and Spawn records do not count as present, so parked workers do not hold back a
      // replacement.
      bool present = std::any_of(_crowdPoints.begin(), _crowdPoints.end(), [&](const PointTransformData& r) {
        return r.Type == need.Color && r.FollowState != EFollowState::Disabled && r.FollowState != EFollowState::Spawn;
      });
      if (!present) ForceSpawnMoreCharacters(need.Color, 1);
    }
  });
}

int32_t CrowdController::GetCurrentActiveCrowdCount() const {
  int32_t n = 0;
  for (const auto& r : _crowdPoints) {
    if (r.FollowState != EFollowState::Teleportation && r.FollowState != EFollowState::Disabled) ++n;
  }
  return n;
}

// Returns copies: changing them leaves the crowd as it is. Workers in FollowBuilding are left out.
std::vector<CrowdController::PointTransformData> CrowdController::GetPlayerFollowingPoints() const {
  std::vector<PointTransformData> out;
  for (const auto& r : _crowdPoints) {
    if (r.FollowState == EFollowState::FollowPlayer) out.push_back(r);
  }
  return out;
}

// The remaining need is read here for the trade the leader carries at this moment and then stored;
// RunFrame passes on the stored number. A null or dead building, or no leader, gives 0.
void CrowdController::SetCurrentBuilding(Building* data, const Vec3& position, int32_t id) {
  _currentBuildingId = id;
  _currentBuildingPosition = position;
  _currentTargetCount = data && data->Alive() && player ? data->RemainCount(player->currentPickupType) : 0;
}

void CrowdController::FixedUpdate() {
  int32_t length = static_cast<int32_t>(_crowdPoints.size());
  if (length < crowdLimit) SpawnMoreCharacters(crowdLimit - length);
  CheckNeededWorkers();
}

void CrowdController::Update() {
  if (_crowdPoints.empty() || _characters.Count() == 0) return;
  // While the game stands still (paused, or hidden: time scale 0) the crowd waits. Separation and
  // the intake would otherwise go on moving and taking in workers with no time passing.
  if (GetEngine().GetTime().TimeScale() <= 0.0f) return;
  engine::ProfileScope profile(GetEngine().Profiler(), "Crowd");
  RunFrame();
}

void CrowdController::RunFrame(const std::function<void(const char* step)>& afterStep) {
  auto stepDone = [&](const char* step) {
    if (afterStep) afterStep(step);
  };
  UpdatePlayerBounds();
  engine::Engine& e = GetEngine();
  const float dt = e.GetTime().DeltaTime();
  const float radius = Setting(&Configuration::GameSettings::enemyRadius);
  const float speed = Setting(&Configuration::GameSettings::enemySpeed);
  // Small crowds run on the calling thread; the engine's job system is used from `parallelFrom`
  // records on.
  engine::JobSystem& jobs = _crowdPoints.size() >= parallelFrom ? e.Jobs() : _callingThread;
  CrowdFrame frame{_crowdPoints,
                   _characters,
                   jobs,
                   BoundsData::AllBounds(e),
                   e.GetRandom(),
                   {},
                   {},
                   {},
                   {}};
  frame.collision.Radius = radius;
  frame.collision.Speed = speed;
  frame.collision.DeltaTime = dt;
  Source::Jobs::CrowdPointsMoveJob& steering = frame.steering;
  steering.Radius = radius;
  steering.PlayerRadius = Setting(&Configuration::GameSettings::playerRadius);
  steering.MaxFollowDistance = Setting(&Configuration::GameSettings::maxFollowDistance);
  steering.Speed = speed;
  steering.DeltaTime = dt;
  steering.PlayerPosition = player ? player->GetTransform().Position() : Vec3(0.0f);
  steering.TargetBuildingPosition = _currentBuildingPosition;
  steering.TargetBuildingid = _currentBuildingId;
  steering.TargetCount = _currentTargetCount;
  steering.PlayerColor = player ? player->currentPickupType : EWorkerTypes::NONE;
  steering.PlayerBounds = _playerBounds;
  steering.PlayerLastBounds = _playerLastBounds;
  frame.rotation.Speed = speed;
  frame.rotation.DeltaTime = dt;
  frame.transfer.DeltaTime = dt;
  _characters.deltaTime = dt;
  stepDone("areas");
  _pipeline->SnapshotAndFindPath(frame);
  stepDone("path");
  _wasFreeRide.resize(_crowdPoints.size());
  // Taken just before steering, so that the comparison afterwards finds exactly the workers who
  // went from free to following in this step, with one sound event for each.
  for (size_t i = 0; i < _crowdPoints.size(); ++i) _wasFreeRide[i] = _crowdPoints[i].FollowState == EFollowState::FreeRide;
  _pipeline->CollideAndSteer(frame);
  Feedback::GameFeedback& feedback = Feedback::GameFeedback::Of(e);
  for (size_t i = 0; i < _crowdPoints.size(); ++i) {
    if (_wasFreeRide[i] && _crowdPoints[i].FollowState == EFollowState::FollowPlayer) {
      feedback.Play(Feedback::EFeedbackEvent::WORKER_JOINED);
    }
  }
  auto& onCrowdUpdate = GameController::OnCrowdUpdate(e);
  if (!onCrowdUpdate.Empty()) onCrowdUpdate.Invoke(_crowdPoints);
  stepDone("collide+steer");
  _pipeline->RotateAndShow(frame);
  stepDone("rotate+characters");
}

// Finds the leader's area and holds the leader inside it. A leader who has stepped out of every
// area is assigned the closest one and put back on its nearest point: at x 10.4 beside an area
// ending at x 10, the leader returns to 10.
void CrowdController::UpdatePlayerBounds() {
  const std::vector<BoundsData*>& areas = BoundsData::AllBounds(GetEngine());
  if (!player || areas.empty()) return;
  engine::Transform& leader = player->GetTransform();
  const Vec3 p = leader.Position();
  BoundsData* area = nullptr;
  for (BoundsData* b : areas) {
    if (b->GetBounds().Contains(p)) {
      area = b;
      break;
    }
  }
  if (!area) area = BoundsData::GetClosestBounds(areas, p);
  Box old = _playerBounds;
  _playerBounds = area->GetBounds();
  // The previous area changes only when the leader enters a different one of non-zero size.
  // Storing it every frame would soon make it equal to the current area.
  if (!(old == _playerBounds) && !engine::VecEqual(_playerBounds.Size(), Vec3(0.0f))) _playerLastBounds = old;
  leader.SetPosition(_playerBounds.ClosestPoint(p));
}

}  // namespace Source::Controllers
