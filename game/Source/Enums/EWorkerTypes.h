#pragma once
/// A worker's trade. NONE means that the leader carries no trade.

#include <cstdint>

#include "engine/assets/EnumInfo.h"

namespace Source::Enums {

enum class EWorkerTypes : int32_t { NONE = 0, BUILDER = 1, COOK = 2, MEDIC = 3, FARMER = 4 };

}  // namespace Source::Enums

ENGINE_ENUM_NAMES(Source::Enums::EWorkerTypes, {"NONE", 0}, {"BUILDER", 1}, {"COOK", 2}, {"MEDIC", 3}, {"FARMER", 4})
