#include "Source/Controllers/CrowdController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

/// The area's links without links to itself, into reused storage.
const std::vector<BoundsData*>& OtherNeighbours(const BoundsData& area, std::vector<BoundsData*>& out) {
  out.clear();
  for (auto& c : area.Connections) {
    if (c.Alive() && c.Get() != &area) out.push_back(c.Get());
  }
  return out;
}
uint64_t HashOfBits(const Box& b) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the six floats' bytes
  const auto* bytes = reinterpret_cast<const unsigned char*>(&b);
  for (size_t i = 0; i < sizeof(Box); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

bool FiniteBox(const Box& b) {
  return std::isfinite(b.center.x) && std::isfinite(b.center.y) && std::isfinite(b.center.z) &&
         std::isfinite(b.extents.x) && std::isfinite(b.extents.y) && std::isfinite(b.extents.z);
}
}  // namespace

void CrowdController::Reflect(engine::FieldVisitor& v) {
  v.Field("player", player);
  v.Field("crowdLimit", crowdLimit);
}

float CrowdController::Setting(float Source::Configuration::GameSettings::*field) const {
  auto* settings = GameController::GetGameSettings();
  return settings ? settings->*field : 0.0f;
}

void CrowdController::PlaceWorker(EWorkerTypes type, EFollowState state) {
  engine::Engine& e = GetEngine();
  // 1. The character of the trade.
  engine::GameObject* object = nullptr;
  auto* settings = GameController::GetGameSettings();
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
    const engine::Ref<BoundsData>& start = RandomHelpers::RandomElement(crowdStartBounds);
    if (start) {
      Box box = start->GetBounds();
      float x = e.GetRandom().Range(box.Min().x, box.Max().x);
      float z = e.GetRandom().Range(box.Min().z, box.Max().z);
      position = Vec3(x, 0.0f, z);
    }
  }
  object->GetTransform().SetPosition(position);
  for (BoundsData* b : BoundsData::AllBounds) {
    if (b->GetBounds().Contains(position)) {
      area = b;
      break;
    }
  }
  if (area) {
    const auto& neighbours = OtherNeighbours(*area, _neighbourScratch);
    target = neighbours.empty() ? area : RandomHelpers::RandomElement(neighbours);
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
  _characters.emplace_back(view);
}

void CrowdController::Setup(const std::vector<CrowdSpawnDescription>& spawnDescription,
                            const std::vector<engine::Ref<BoundsData>>& boundsDatas) {
  int32_t total = 0;
  for (const auto& d : spawnDescription) total += std::max(0, d.count);
  crowdStartBounds = boundsDatas;
  _characters.clear();
  _crowdPoints.clear();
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
    PlaceWorker(RandomHelpers::RandomElement(candidates), EFollowState::Disabled);
  }
}

void CrowdController::ForceSpawnMoreCharacters(EWorkerTypes type, int32_t count) {
  for (int32_t i = 0; i < count; ++i) PlaceWorker(type, EFollowState::FreeRide);
}

void CrowdController::ClearCrowd() {
  for (auto& c : _characters) {
    if (c) GetEngine().GetScene().Destroy(c->GetGameObject());
  }
  _characters.clear();
  _crowdPoints.clear();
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
  UpdatePlayerBounds();
  _crowdPointsBeforeMove = _crowdPoints;
  FindPath();
  CollideCrowd();
  MoveCrowd();
  CalcSpeedAndRotation();
  MoveCharacters();
  for (CharacterView* c : _onCharactersUpdate) c->UpdateCharacter();
}

void CrowdController::UpdatePlayerBounds() {
  if (!player || BoundsData::AllBounds.empty()) return;
  engine::Transform& leader = player->GetTransform();
  const Vec3 p = leader.Position();
  BoundsData* area = nullptr;
  for (BoundsData* b : BoundsData::AllBounds) {
    if (b->GetBounds().Contains(p)) {
      area = b;
      break;
    }
  }
  if (!area) area = BoundsData::GetClosestBounds(p);
  Box old = _playerBounds;
  _playerBounds = area->GetBounds();
  if (!(old == _playerBounds) && !engine::VecEqual(_playerBounds.Size(), Vec3(0.0f))) _playerLastBounds = old;
  leader.SetPosition(_playerBounds.ClosestPoint(p));
}

void CrowdController::FindPath() {
  const auto& areas = BoundsData::AllBounds;
  if (areas.empty()) return;
  // The areas' world boxes, once for the whole pass (areas do not move while it runs).
  const size_t k = areas.size();
  _freshAreaBoxes.resize(k);
  for (size_t i = 0; i < k; ++i) _freshAreaBoxes[i] = areas[i]->GetBounds();
  // What is derived from the boxes is rebuilt only when they changed (areas rarely do).
  if (_freshAreaBoxes.size() != _areaBoxes.size() ||
      std::memcmp(_freshAreaBoxes.data(), _areaBoxes.data(), k * sizeof(Box)) != 0) {
    _areaBoxes.swap(_freshAreaBoxes);
    RebuildAreaLookups();
  }
  // The first registered area whose box equals `box`, or -1: a bit-for-bit copy of an area's box
  // is found by its hash; anything else (a NaN box included) by the tolerant scan as written.
  auto firstEqual = [&](const Box& box) -> int {
    if (FiniteBox(box)) {
      const uint64_t h = HashOfBits(box);
      auto it = std::lower_bound(_areaHashes.begin(), _areaHashes.end(), std::pair<uint64_t, int>{h, -1});
      for (; it != _areaHashes.end() && it->first == h; ++it) {
        const size_t area = static_cast<size_t>(it->second);
        if (std::memcmp(&_areaBoxes[area], &box, sizeof(Box)) == 0) return _firstEqualArea[area];
      }
    }
    for (size_t i = 0; i < k; ++i) {
      if (_areaBoxes[i] == box) return static_cast<int>(i);
    }
    return -1;
  };
  // Parked workers all stand on one spot: the answer for the point asked last is kept.
  Vec3 lastPoint(std::numeric_limits<float>::quiet_NaN());
  size_t lastAnswer = 0;
  auto closest = [&](const Vec3& p) -> size_t {
    if (p.x == lastPoint.x && p.y == lastPoint.y && p.z == lastPoint.z) return lastAnswer;
    lastPoint = p;
    lastAnswer = ClosestArea(p);
    return lastAnswer;
  };
  for (PointTransformData& record : _crowdPoints) {
    PointTransformData r(record);
    const Vec3 p = r.CurrentPosition();
    if (firstEqual(r.CurrentBounds()) < 0) r.SetCurrentBounds(_areaBoxes[closest(p)]);
    const float gx = std::floor(p.x / 10.0f) * 10.0f;
    const float gz = std::floor(p.z / 10.0f) * 10.0f;
    if (gx != r.CurrentBounds().center.x || gz != r.CurrentBounds().center.z) {
      r.SetCurrentBounds(_areaBoxes[closest(p)]);
    }
    if (firstEqual(r.TargetBounds) < 0) {
      int current = firstEqual(r.CurrentBounds());
      if (current >= 0) {
        const auto& links = areas[static_cast<size_t>(current)]->Connections;
        if (!links.empty()) {
          const engine::Ref<BoundsData>& drawn = RandomHelpers::RandomElement(links);
          if (drawn) r.TargetBounds = drawn->GetBounds();
        }
      }
    }
    if (r.FollowState == EFollowState::FreeRide && engine::VecEqual(r.CurrentBounds().center, r.TargetBounds.center)) {
      int current = firstEqual(r.CurrentBounds());
      if (current >= 0) {
        const auto& neighbours = OtherNeighbours(*areas[static_cast<size_t>(current)], _neighbourScratch);
        if (!neighbours.empty()) r.TargetBounds = RandomHelpers::RandomElement(neighbours)->GetBounds();
      }
    }
    record = r;
  }
}

void CrowdController::RebuildAreaLookups() {
  // For each area the first one equal to it: a record's box that is a bit-for-bit copy of area k
  // is equal to exactly the areas equal to k, so the first of them answers "the first equal area".
  const size_t k = _areaBoxes.size();
  _firstEqualArea.resize(k);
  for (size_t i = 0; i < k; ++i) {
    size_t first = i;
    for (size_t j = 0; j < i; ++j) {
      if (_areaBoxes[j] == _areaBoxes[i]) {
        first = j;
        break;
      }
    }
    _firstEqualArea[i] = static_cast<int>(first);
  }
  _areaHashes.resize(k);
  for (size_t i = 0; i < k; ++i) _areaHashes[i] = {HashOfBits(_areaBoxes[i]), static_cast<int>(i)};
  std::sort(_areaHashes.begin(), _areaHashes.end());
  BuildAreaIndex();
}

void CrowdController::BuildAreaIndex() {
  const size_t k = _areaBoxes.size();
  _areaCellStart.clear();
  _areaCells.clear();
  if (k == 0) return;
  Vec3 lo = _areaBoxes[0].Min(), hi = _areaBoxes[0].Max();
  float size = 1.0f;
  for (const Box& b : _areaBoxes) {
    lo = glm::min(lo, b.Min());
    hi = glm::max(hi, b.Max());
    size = std::max({size, b.Size().x, b.Size().z});
  }
  if (!std::isfinite(lo.x) || !std::isfinite(lo.z) || !std::isfinite(hi.x) || !std::isfinite(hi.z)) return;
  _areaCellSize = size;
  _areaOrigin = lo;
  _areaColumns = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / size)) + 1);
  _areaRows = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / size)) + 1);
  if (static_cast<int64_t>(_areaColumns) * _areaRows > 1 << 20) return;  // degenerate layout: scan instead
  const size_t cells = static_cast<size_t>(_areaColumns) * static_cast<size_t>(_areaRows);
  _areaCellStart.assign(cells + 1, 0);
  auto forCells = [&](const Box& b, auto&& fn) {
    int x0 = static_cast<int>((b.Min().x - lo.x) / size), x1 = static_cast<int>((b.Max().x - lo.x) / size);
    int z0 = static_cast<int>((b.Min().z - lo.z) / size), z1 = static_cast<int>((b.Max().z - lo.z) / size);
    for (int x = std::max(0, x0 - 1); x <= std::min(_areaColumns - 1, x1 + 1); ++x) {
      for (int z = std::max(0, z0 - 1); z <= std::min(_areaRows - 1, z1 + 1); ++z) {
        fn(static_cast<size_t>(x) * static_cast<size_t>(_areaRows) + static_cast<size_t>(z));
      }
    }
  };
  for (const Box& b : _areaBoxes) forCells(b, [&](size_t c) { ++_areaCellStart[c + 1]; });
  for (size_t c = 0; c < cells; ++c) _areaCellStart[c + 1] += _areaCellStart[c];
  _areaCells.resize(_areaCellStart[cells]);
  _areaCellFill.assign(_areaCellStart.begin(), _areaCellStart.end() - 1);
  for (size_t i = 0; i < k; ++i) forCells(_areaBoxes[i], [&](size_t c) { _areaCells[_areaCellFill[c]++] = static_cast<int>(i); });
}

size_t CrowdController::ClosestArea(const Vec3& p) const {
  // Inside an area the nearest distance is 0 and the answer is the last area at distance 0,
  // which must overlap the point's cell; elsewhere, the full scan as written.
  int inside = LastAreaContaining(p);
  if (inside >= 0) return static_cast<size_t>(inside);
  float best = std::numeric_limits<float>::max();
  size_t index = 0;
  for (size_t i = 0; i < _areaBoxes.size(); ++i) {
    float d = _areaBoxes[i].Distance(p);
    if (d <= best) {
      best = d;
      index = i;
    }
  }
  return index;
}

int CrowdController::LastAreaContaining(const Vec3& p) const {
  if (_areaCellStart.empty()) return -1;
  float fx = (p.x - _areaOrigin.x) / _areaCellSize, fz = (p.z - _areaOrigin.z) / _areaCellSize;
  if (!(fx >= 0.0f && fz >= 0.0f && fx < static_cast<float>(_areaColumns) && fz < static_cast<float>(_areaRows))) return -1;
  size_t cell = static_cast<size_t>(static_cast<int>(fx)) * static_cast<size_t>(_areaRows) + static_cast<size_t>(static_cast<int>(fz));
  int best = -1;
  for (size_t e = _areaCellStart[cell]; e < _areaCellStart[cell + 1]; ++e) {
    int i = _areaCells[e];
    if (i > best && _areaBoxes[static_cast<size_t>(i)].Distance(p) == 0.0f) best = i;  // as the scan measures it
  }
  return best;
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
    _grid.Build(_crowdPoints, job.CellSize());
    GetEngine().Jobs().ParallelFor(n, kBatch, [&](int i) {
      thread_local std::vector<int> scratch;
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
  if (!GameController::OnCrowdUpdate.Empty()) GameController::OnCrowdUpdate.Invoke(_crowdPoints);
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
    if (r.NeedToPlayPickupFX == 1) {
      r.NeedToPlayPickupFX = 0;
      c->PlayPickupFX();
    }
    if (r.NeedToPlaySpawnFX == 1) {
      r.NeedToPlaySpawnFX = 0;
      c->PlaySpawnFX();
    }
    c->SetVisibility(r.FollowState != EFollowState::Disabled && r.FollowState != EFollowState::Teleportation);
    _onCharactersUpdate.push_back(c);
  }
}

}  // namespace Source::Controllers
