#pragma once
/// Facing and walk-animation speed from how far each worker moved this frame; raises the pickup
/// effect for a worker that has just started to follow the leader.

#include <span>

#include "Source/Structs_and_enums/PointBeforeMove.h"
#include "Source/Structs_and_enums/PointTransformData.h"

namespace Source::Jobs {

struct PointRotationAndSpeedJob {
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  float Speed = 0.0f;
  float DeltaTime = 0.0f;
  std::span<const PointTransformData> PointTransformDatas;
  std::span<const PointTransformData> PointTransformDatasBeforeMove;
  std::span<PointTransformData> ResultPointTransformDatas;

  void Execute(int index) const;
  /// The same with the record as it stood before the moves given apart (PointTransformDatasBeforeMove unused).
  void Execute(int index, const Source::Structs_and_enums::PointBeforeMove& before) const;
  /// Records [begin, end) with their states before the moves (`before` indexed as the records):
  /// four at once, the same results as Execute on each, bit for bit.
  void ExecuteRange(int begin, int end, std::span<const Source::Structs_and_enums::PointBeforeMove> before) const;

 private:
  void ExecuteFour(int first, std::span<const Source::Structs_and_enums::PointBeforeMove> before) const;
};

}  // namespace Source::Jobs
