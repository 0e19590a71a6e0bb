#pragma once
/// How many records follow the leader and how many walk to a building: steering's input, the same
/// for every record of a frame.

#include "Source/Structs_and_enums/PointTransformData.h"

namespace Source::Structs_and_enums {

struct FollowCounts {
  int followers = 0;        // FollowPlayer
  int buildingWalkers = 0;  // FollowBuilding

  void Count(const PointTransformData& r) {
    followers += r.FollowState == EFollowState::FollowPlayer ? 1 : 0;
    buildingWalkers += r.FollowState == EFollowState::FollowBuilding ? 1 : 0;
  }
  FollowCounts& operator+=(const FollowCounts& other) {
    followers += other.followers;
    buildingWalkers += other.buildingWalkers;
    return *this;
  }
  bool operator==(const FollowCounts&) const = default;
};

}  // namespace Source::Structs_and_enums
