#pragma once
#include <cstdint>

#include "engine/assets/EnumInfo.h"

namespace Source::Controllers {

/// How the leader stands with its builders while the tutorial asks it to bring them to the house:
/// what the card can truthfully ask for and where its arrow points.
enum class EBuilderLead : int32_t {
  /// Builders follow the leader (or walk into the house): lead them to the house.
  LEADING = 0,
  /// The leader carries no builder trade (a stage took the workers and reset it): pick it up again.
  NO_TRADE = 1,
  /// The leader is a builder but nobody follows (they were lost or all went in): gather more.
  NO_FOLLOWERS = 2,
};

}  // namespace Source::Controllers

ENGINE_ENUM_NAMES(Source::Controllers::EBuilderLead, {"LEADING", 0}, {"NO_TRADE", 1}, {"NO_FOLLOWERS", 2})
