#pragma once
/// What rotation and speed need of a record as it stood before the frame's moves: 16 bytes where
/// the whole record is 132, so keeping them for every worker every frame moves an eighth of the memory.

#include "Source/Structs_and_enums/PointTransformData.h"

namespace Source::Structs_and_enums {

struct PointBeforeMove {
  engine::Vec3 position{0.0f};
  EFollowState followState = EFollowState::FreeRide;

  static PointBeforeMove Of(const PointTransformData& r) { return {r.CurrentPosition(), r.FollowState}; }
};

}  // namespace Source::Structs_and_enums
