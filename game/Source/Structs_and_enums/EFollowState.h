/*
 * Defines the states as fixed 32-bit numbers and gives the engine a table of their names.
 */
#pragma once
/// The follow state of one crowd member.

#include <cstdint>

#include "engine/assets/EnumInfo.h"

namespace Source::Structs_and_enums {

enum class EFollowState : int32_t {
  FreeRide = 0,
  Teleportation = 1,
  FollowPlayer = 2,
  FollowBuilding = 3,
  FollowInsideBuilding = 4,
  InBuilding = 5,
  Disabled = 6,
  Spawn = 7,
};

}  // namespace Source::Structs_and_enums

// The numbers are repeated by hand, so a state added or renumbered in the enum must change here
// too: Spawn is 7 in both places.
ENGINE_ENUM_NAMES(Source::Structs_and_enums::EFollowState, {"FreeRide", 0}, {"Teleportation", 1}, {"FollowPlayer", 2},
                  {"FollowBuilding", 3}, {"FollowInsideBuilding", 4}, {"InBuilding", 5}, {"Disabled", 6}, {"Spawn", 7})
