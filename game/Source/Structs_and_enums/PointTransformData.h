#pragma once
/// One crowd member's record: a plain value, copied freely.

#include <cmath>
#include <cstdint>

#include "Box.h"
#include "Source/Enums/EWorkerTypes.h"
#include "Source/Structs_and_enums/EFollowState.h"
#include "engine/core/Math.h"

namespace Source::Structs_and_enums {

struct Float4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

struct PointTransformData {
  engine::Vec3 _currentPosition{0.0f};
  engine::Vec3 TargetBuildingPosition{0.0f};
  engine::Vec3 TargetTeleportPosition{0.0f};
  int32_t TargetBuildingId = 0;
  int32_t SpawnBuildingId = 0;
  Float4 Rotation;
  float Speed = 0.0f;
  Source::Enums::EWorkerTypes Type = Source::Enums::EWorkerTypes::NONE;
  EFollowState FollowState = EFollowState::FreeRide;
  int32_t NeedToPlayPickupFX = 0;
  int32_t NeedToPlaySpawnFX = 0;
  Box _currentBounds;
  Box TargetBounds;
  float FreeRideSpeed = 0.0f;

  const engine::Vec3& CurrentPosition() const { return _currentPosition; }
  /// Stores the position; a NaN x or z takes the member out of play (Disabled) and is stored as
  /// 100, a NaN y as 0, so NaN never spreads to the neighbours.
  void SetCurrentPosition(const engine::Vec3& p) {
    if (std::isnan(p.x) || std::isnan(p.z)) FollowState = EFollowState::Disabled;
    _currentPosition =
        engine::Vec3(std::isnan(p.x) ? 100.0f : p.x, std::isnan(p.y) ? 0.0f : p.y, std::isnan(p.z) ? 100.0f : p.z);
  }
  const Box& CurrentBounds() const { return _currentBounds; }
  void SetCurrentBounds(const Box& b) { _currentBounds = b; }
  /// The centre of the target area: where a free walker heads.
  engine::Vec3 FreeRidePosition() const { return TargetBounds.center; }
  engine::Vec3 GetFreeRidePosition() const { return FreeRidePosition(); }
};

}  // namespace Source::Structs_and_enums
