#include "Source/Controllers/CrowdController.h"

#include <algorithm>
#include <cmath>

#include "BoundsData.h"
#include "Source/Building.h"
#include "Source/CharacterView.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/GameController.h"
#include "Source/Extensions_And_Helpers/RandomHelpers.h"
#include "Source/Jobs/CrowdMoveToPointJob.h"
#include "Source/Jobs/CrowdPointsCollisionJob.h"
#include "Source/Jobs/CrowdPointsMoveJob.h"
#include "Source/Jobs/PointRotationAndSpeedJob.h"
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

namespace {
constexpr int kBatch = 8;

/// Characters of parked, hidden and teleporting workers are not shown.
bool Visible(const Source::Structs_and_enums::PointTransformData& r) {
  return r.FollowState != EFollowState::Disabled && r.FollowState != EFollowState::Teleportation;
}
}  // namespace

void CrowdController::Reflect(engine::FieldVisitor& v) {
  v.Field("player", player);
  v.Field("crowdLimit", crowdLimit);
}

float CrowdController::Setting(float Source::Configuration::GameSettings::*field) const {
  auto* settings = GameController::GetGameSettings(GetEngine());
  return settings ? settings->*field : 0.0f;
}

void CrowdController::PlaceWorker(EWorkerTypes type, EFollowState state) {
  engine::Engine& e = GetEngine();
  // 1. The character of the trade.
  engine::GameObject* object = nullptr;
  auto* settings = GameController::GetGameSettings(e);
  const Configuration::CharacterType* entry =
      settings && settings->characterTypes ? settings->characterTypes->Find(type) : nullptr;
  if (entry && entry->CharacterTemplate) {
    object = &e.Instantiate(*entry->CharacterTemplate.Get());
  } else {
    if (!_warnedMissingTemplate) {
      engine::Log::Error("CrowdController: no character template for trade " + engine::EnumName(type) +
                         "; using a bare character");
      _warnedMissingTemplate = true;
    }
    object = &e.GetScene().CreateObject("Character");
  }
  CharacterView* view = object->GetComponent<CharacterView>();
  if (!view) view = &object->AddComponent<CharacterView>();

  // 2-5. A random start area and position, the area that contains it, and a neighbour to head for.
  PointTransformData r{};
  Vec3 position(0.0f);
  BoundsData* area = nullptr;
  BoundsData* target = nullptr;
  if (!crowdStartBounds.empty()) {
    const engine::Ref<BoundsData>& start = RandomHelpers::RandomElement(e.GetRandom(), crowdStartBounds);
    if (start) {
      Box box = start->GetBounds();
      float x = e.GetRandom().Range(box.Min().x, box.Max().x);
      float z = e.GetRandom().Range(box.Min().z, box.Max().z);
      position = Vec3(x, 0.0f, z);
    }
  }
  object->GetTransform().SetPosition(position);
  for (BoundsData* b : BoundsData::AllBounds(e)) {
    if (b->GetBounds().Contains(position)) {
      area = b;
      break;
    }
  }
  if (area) {
    const auto& neighbours = area->OtherNeighbours(_neighbourScratch);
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
  _characters.emplace_back(view);
}

void CrowdController::Setup(const std::vector<CrowdSpawnDescription>& spawnDescription,
                            const std::vector<engine::Ref<BoundsData>>& boundsDatas) {
  int32_t total = 0;
  for (const auto& d : spawnDescription) total += std::max(0, d.count);
  crowdStartBounds = boundsDatas;
  _characters.clear();
  _crowdPoints.clear();
  ++_arrayGeneration;
  _characters.reserve(static_cast<size_t>(total));
  _crowdPoints.reserve(static_cast<size_t>(total));
  crowdLimit = total;
  _workerTypesList.clear();
  for (const auto& d : spawnDescription) {
    _workerTypesList.push_back(d.type);
    for (int32_t i = 0; i < d.count; ++i) PlaceWorker(d.type, EFollowState::FreeRide);
  }
}

void CrowdController::SpawnMoreCharacters(int32_t count) {
  if (_workerTypesList.empty()) return;
  const auto builders = std::count_if(_crowdPoints.begin(), _crowdPoints.end(),
                                      [](const PointTransformData& r) { return r.Type == EWorkerTypes::BUILDER; });
  for (int32_t i = 0; i < count; ++i) {
    std::vector<EWorkerTypes> candidates = _workerTypesList;
    if (builders >= 12 && _workerTypesList.size() >= 2) {
      auto it = std::find(candidates.begin(), candidates.end(), EWorkerTypes::BUILDER);
      if (it != candidates.end()) candidates.erase(it);
    }
    PlaceWorker(RandomHelpers::RandomElement(GetEngine().GetRandom(), candidates), EFollowState::Disabled);
  }
}

void CrowdController::ForceSpawnMoreCharacters(EWorkerTypes type, int32_t count) {
  for (int32_t i = 0; i < count; ++i) PlaceWorker(type, EFollowState::FreeRide);
}

void CrowdController::SetCrowdPoints(std::vector<PointTransformData> points) {
  _crowdPoints = std::move(points);
  ++_arrayGeneration;
}

bool CrowdController::SetFollowStateIfSameArray(uint64_t generation, size_t index, EFollowState state) {
  if (generation != _arrayGeneration || index >= _crowdPoints.size()) return false;
  _crowdPoints[index].FollowState = state;
  return true;
}

void CrowdController::ClearCrowd() {
  for (auto& c : _characters) {
    if (c) GetEngine().GetScene().Destroy(c->GetGameObject());
  }
  _characters.clear();
  _crowdPoints.clear();
  ++_arrayGeneration;
}

void CrowdController::CheckNeededWorkers() {
  auto buildings = GetEngine().GetScene().FindAll<Building>();
  for (Building* b : buildings) {
    if (b->IsSpawningBuilding() && b->isCompletedBuildingForm) return;  // producing buildings supply workers
  }
  for (Building* b : buildings) {
    for (WorkersData* need : b->GetNeededWorkers()) {
      if (need->RemainCount() <= 0) continue;
      bool present = std::any_of(_crowdPoints.begin(), _crowdPoints.end(), [&](const PointTransformData& r) {
        return r.Type == need->Color && r.FollowState != EFollowState::Disabled && r.FollowState != EFollowState::Spawn;
      });
      if (!present) ForceSpawnMoreCharacters(need->Color, 1);
    }
  }
}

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

void CrowdController::OnDisable() { _onCharactersUpdate.clear(); }

void CrowdController::Update() {
  if (_crowdPoints.empty() || _characters.empty()) return;
  engine::ProfileScope profile(GetEngine().Profiler(), "Crowd");
  UpdatePlayerBounds();
  SnapshotAndFindPath();
  CollideCrowd();
  MoveCrowd();
  if (useReferenceJobs) {
    CalcSpeedAndRotation();
    MoveCharacters();
    for (CharacterView* c : _onCharactersUpdate) c->UpdateCharacter();
  } else {
    RotateAndUpdateCharacters();
  }
}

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
  if (!(old == _playerBounds) && !engine::VecEqual(_playerBounds.Size(), Vec3(0.0f))) _playerLastBounds = old;
  leader.SetPosition(_playerBounds.ClosestPoint(p));
}

void CrowdController::SnapshotAndFindPath() {
  if (useReferenceJobs) {
    _crowdPointsBeforeMove = _crowdPoints;
    FindPath();
    return;
  }
  _crowdPointsBeforeMove.resize(_crowdPoints.size());  // filled by the path finding's pass
  _pathFinder.Run(_crowdPoints, _crowdPointsBeforeMove, BoundsData::AllBounds(GetEngine()), GetEngine().GetRandom(),
                  GetEngine().Jobs());
}

void CrowdController::FindPath() {
  if (useReferenceJobs) {
    CrowdPathFinder::RunAsWritten(_crowdPoints, BoundsData::AllBounds(GetEngine()), GetEngine().GetRandom());
  } else {
    _pathFinder.Run(_crowdPoints, {}, BoundsData::AllBounds(GetEngine()), GetEngine().GetRandom(),
                    GetEngine().Jobs());
  }
}

// The jobs read the crowd array itself as their snapshot (nothing writes it while they run) and
// write into a second array of the same length, every slot of it, which then swaps into place.

void CrowdController::CollideCrowd() {
  const int n = static_cast<int>(_crowdPoints.size());
  _jobOutput.Storage().resize(_crowdPoints.size());
  Source::Jobs::CrowdPointsCollisionJob job;
  job.Radius = Setting(&Configuration::GameSettings::enemyRadius);
  job.Speed = Setting(&Configuration::GameSettings::enemySpeed);
  job.DeltaTime = GetEngine().GetTime().DeltaTime();
  job.PointTransformDatas = _crowdPoints;
  job.ResultPointTransformDatas = _jobOutput.Span();
  if (useReferenceJobs) {
    GetEngine().Jobs().ParallelFor(n, kBatch, [&](int i) { job.Execute(i); });
  } else {
    _grid.Build(_crowdPoints, job.CellSize(), &GetEngine().Jobs());
    GetEngine().Jobs().ParallelFor(n, kBatch, [&](int i) {
      thread_local std::vector<int> scratch;
      if (scratch.capacity() < 1024) scratch.reserve(1024);  // once per thread: no growth in play
      job.Execute(i, _grid, scratch);
    });
  }
  _crowdPoints.swap(_jobOutput.Storage());  // the results become the crowd; the old storage is reused
}

void CrowdController::MoveCrowd() {
  const int n = static_cast<int>(_crowdPoints.size());
  _jobOutput.Storage().resize(_crowdPoints.size());
  Source::Jobs::CrowdPointsMoveJob job;
  job.Radius = Setting(&Configuration::GameSettings::enemyRadius);
  job.PlayerRadius = Setting(&Configuration::GameSettings::playerRadius);
  job.MaxFollowDistance = Setting(&Configuration::GameSettings::maxFollowDistance);
  job.Speed = Setting(&Configuration::GameSettings::enemySpeed);
  job.DeltaTime = GetEngine().GetTime().DeltaTime();
  job.PlayerPosition = player ? player->GetTransform().Position() : Vec3(0.0f);
  job.TargetBuildingPosition = _currentBuildingPosition;
  job.TargetBuildingid = _currentBuildingId;
  job.TargetCount = _currentTargetCount;
  job.PlayerColor = player ? player->currentPickupType : EWorkerTypes::NONE;
  job.PlayerBounds = _playerBounds;
  job.PlayerLastBounds = _playerLastBounds;
  job.PointTransformDatas = _crowdPoints;
  job.ResultPointTransformDatas = _jobOutput.Span();
  if (useReferenceJobs) {
    GetEngine().Jobs().ParallelFor(n, kBatch, [&](int i) { job.Execute(i); });
  } else {
    int followers = 0, walkers = 0;
    Source::Jobs::CrowdPointsMoveJob::CountStates(_crowdPoints, followers, walkers);
    GetEngine().Jobs().ParallelFor(n, kBatch, [&](int i) { job.Execute(i, followers, walkers); });
  }
  _crowdPoints.swap(_jobOutput.Storage());
  auto& onCrowdUpdate = GameController::OnCrowdUpdate(GetEngine());
  if (!onCrowdUpdate.Empty()) onCrowdUpdate.Invoke(_crowdPoints);
}

void CrowdController::CalcSpeedAndRotation() {
  if (_crowdPoints.size() != _crowdPointsBeforeMove.size()) return;
  const int n = static_cast<int>(_crowdPoints.size());
  _jobOutput.Storage().resize(_crowdPoints.size());
  Source::Jobs::PointRotationAndSpeedJob job;
  job.Speed = Setting(&Configuration::GameSettings::enemySpeed);
  job.DeltaTime = GetEngine().GetTime().DeltaTime();
  job.PointTransformDatas = _crowdPoints;
  job.PointTransformDatasBeforeMove = _crowdPointsBeforeMove;
  job.ResultPointTransformDatas = _jobOutput.Span();
  GetEngine().Jobs().ParallelFor(n, kBatch, [&](int i) { job.Execute(i); });
  _crowdPoints.swap(_jobOutput.Storage());
}

void CrowdController::RotateAndUpdateCharacters() {
  const size_t n = _crowdPoints.size();
  const size_t characters = std::min(n, _characters.size());
  const bool rotate = n == _crowdPointsBeforeMove.size();
  Source::Jobs::PointRotationAndSpeedJob rotation;
  rotation.Speed = Setting(&Configuration::GameSettings::enemySpeed);
  rotation.DeltaTime = GetEngine().GetTime().DeltaTime();
  rotation.PointTransformDatas = _crowdPoints;
  rotation.PointTransformDatasBeforeMove = _crowdPointsBeforeMove;
  if (rotate) {
    _jobOutput.Storage().resize(n);
    rotation.ResultPointTransformDatas = _jobOutput.Span();
  }
  Source::Jobs::CrowdMoveToPointJob transfer;
  transfer.DeltaTime = rotation.DeltaTime;
  transfer.CrowdPositions = rotate ? std::span<const PointTransformData>(_jobOutput.Span()) : _crowdPoints;
  // Each character is touched by its record's batch alone: its transform, its speed and its
  // renderer's property block are its own.
  auto body = [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      if (rotate) rotation.Execute(i);
      const size_t k = static_cast<size_t>(i);
      CharacterView* c = k < characters ? _characters[k].Get() : nullptr;
      if (!c) continue;
      const PointTransformData& r = transfer.CrowdPositions[k];
      transfer.Execute(i, c->GetTransform());
      c->SetSpeed(r.Speed);
      c->UpdateCharacter();
      // Effects start routines and visibility switches components, which the main thread does
      // below, for the characters that need it only.
      _needsMainThread[k] = r.NeedToPlayPickupFX == 1 || r.NeedToPlaySpawnFX == 1 || c->VisibilityDiffers(Visible(r));
    }
  };
  _needsMainThread.assign(characters, 0);
  GetEngine().Jobs().ParallelForRanges(static_cast<int>(n), kBatch, [&body](int begin, int end) { body(begin, end); });
  if (rotate) _crowdPoints.swap(_jobOutput.Storage());
  for (size_t i = 0; i < characters; ++i) {
    if (!_needsMainThread[i]) continue;
    if (CharacterView* c = _characters[i].Get()) ShowCharacterState(*c, _crowdPoints[i]);
  }
}

void CrowdController::ShowCharacterState(CharacterView& c, PointTransformData& r) {
  if (r.NeedToPlayPickupFX == 1) {
    r.NeedToPlayPickupFX = 0;
    c.PlayPickupFX();
  }
  if (r.NeedToPlaySpawnFX == 1) {
    r.NeedToPlaySpawnFX = 0;
    c.PlaySpawnFX();
  }
  c.SetVisibility(Visible(r));
}

void CrowdController::MoveCharacters() {
  const size_t n = std::min(_crowdPoints.size(), _characters.size());
  _transforms.Clear();
  _transforms.Reserve(n);
  _transformRecord.clear();
  for (size_t i = 0; i < n; ++i) {
    if (CharacterView* c = _characters[i].Get()) {
      _transforms.Add(c->GetTransform());
      _transformRecord.push_back(static_cast<int>(i));
    }
  }
  Source::Jobs::CrowdMoveToPointJob job;
  job.DeltaTime = GetEngine().GetTime().DeltaTime();
  job.CrowdPositions = _crowdPoints;
  engine::ParallelForTransforms(GetEngine().Jobs(), _transforms, [&](int slot, engine::Transform& t) {
    job.Execute(_transformRecord[static_cast<size_t>(slot)], t);
  });
  _onCharactersUpdate.clear();
  _onCharactersUpdate.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    CharacterView* c = _characters[i].Get();
    PointTransformData& r = _crowdPoints[i];
    if (!c) continue;
    c->SetSpeed(r.Speed);
    ShowCharacterState(*c, r);
    _onCharactersUpdate.push_back(c);
  }
}

}  // namespace Source::Controllers
