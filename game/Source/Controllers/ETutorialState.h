#pragma once
#include <cstdint>

#include "engine/assets/EnumInfo.h"

namespace Source::Controllers {

/// The tutorial's steps, in order.
enum class ETutorialState : int32_t {
  WELCOME = 0,
  MOVE_HERE = 1,
  FIND_BUILDERS = 2,
  BRING_BUILDERS = 3,
  BUILD_MORE_HOUSES = 4,
  HAVE_MONEY_TO_MOVE = 5,
  FIND_A_TAXI = 6,
  FARM_ALMOST_COMPLETE = 7,
  FARM_WILL_WORK = 8,
  GO_TO_THE_FARM = 9,
  COLLECT_MONEY_TO_COMPLETE = 10,
};

/// Modal steps are shown after a delay, hold the leader still and wait for a tap.
bool IsModal(ETutorialState state);

}  // namespace Source::Controllers

ENGINE_ENUM_NAMES(Source::Controllers::ETutorialState, {"WELCOME", 0}, {"MOVE_HERE", 1}, {"FIND_BUILDERS", 2},
                  {"BRING_BUILDERS", 3}, {"BUILD_MORE_HOUSES", 4}, {"HAVE_MONEY_TO_MOVE", 5}, {"FIND_A_TAXI", 6},
                  {"FARM_ALMOST_COMPLETE", 7}, {"FARM_WILL_WORK", 8}, {"GO_TO_THE_FARM", 9},
                  {"COLLECT_MONEY_TO_COMPLETE", 10})
