#pragma once
/// The moments of play that the player hears (and some that they feel): each names one row of the
/// feedback table (assets/settings/feedback.json).

#include <cstdint>

#include "engine/assets/EnumInfo.h"

namespace Source::Feedback {

enum class EFeedbackEvent : int32_t {
  TRADE_PICKED = 0,    // the leader took a trade at a pickup zone
  WORKER_JOINED = 1,   // a free worker started following the leader
  WORKER_ENTERED = 2,  // a worker was counted into a building
  STAGE_FINISHED = 3,  // a building stage got all the workers it needed
  MONEY_COUNTED = 4,   // money reached the counter
  TASK_TICKED = 5,     // a task of the level became done
  LAND_BOUGHT = 6,     // a plot was bought
  CAR_HORN = 7,        // the finish car drives off
  WIN = 8,             // the level is won
  BUTTON_TAP = 9,      // any UI button took a click
};

/// How many events there are: the table keeps one row slot per event.
inline constexpr int kFeedbackEventCount = 10;

}  // namespace Source::Feedback

ENGINE_ENUM_NAMES(Source::Feedback::EFeedbackEvent, {"TRADE_PICKED", 0}, {"WORKER_JOINED", 1},
                  {"WORKER_ENTERED", 2}, {"STAGE_FINISHED", 3}, {"MONEY_COUNTED", 4}, {"TASK_TICKED", 5},
                  {"LAND_BOUGHT", 6}, {"CAR_HORN", 7}, {"WIN", 8}, {"BUTTON_TAP", 9})
