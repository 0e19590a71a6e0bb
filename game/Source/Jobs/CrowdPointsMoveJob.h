#pragma once
/// Steering: for every worker at once, whom it follows and where it walks. Each invocation reads
/// the read-only snapshot and writes only its own result slot.

#include <cstdint>
#include <span>

#include "Box.h"
#include "Source/Enums/EWorkerTypes.h"
#include "Source/Structs_and_enums/FollowCounts.h"
#include "Source/Structs_and_enums/PointTransformData.h"

namespace Source::Jobs {

struct CrowdPointsMoveJob {
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  float Radius = 0.0f;
  float PlayerRadius = 0.0f;
  float MaxFollowDistance = 0.0f;
  float Speed = 0.0f;
  float DeltaTime = 0.0f;
  engine::Vec3 PlayerPosition{0.0f};
  engine::Vec3 TargetBuildingPosition{0.0f};
  int32_t TargetBuildingid = 0;
  int32_t TargetCount = 0;
  Source::Enums::EWorkerTypes PlayerColor = Source::Enums::EWorkerTypes::NONE;
  Box PlayerBounds;
  Box PlayerLastBounds;
  std::span<const PointTransformData> PointTransformDatas;
  std::span<PointTransformData> ResultPointTransformDatas;

  /// Record `index`, given the input's FollowPlayer and FollowBuilding counts (the same for every
  /// index, so they are taken once per frame: see CountStates).
  void Execute(int index, int followers, int buildingWalkers) const;
  /// The snapshot's FollowPlayer and FollowBuilding counts.
  static Source::Structs_and_enums::FollowCounts CountStates(std::span<const PointTransformData> points);
};

}  // namespace Source::Jobs
