#pragma once
/// A place the player should head for next: what it is, for which trade, and where it stands.

#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Math.h"

namespace Source::UI {

/// What a goal stands for.
enum class GoalKind { NeededBuilding, FreeWorkers, PickupZone, Finish };

struct Goal {
  GoalKind kind = GoalKind::NeededBuilding;
  /// The trade to bring, gather or pick; NONE for the finish.
  Source::Enums::EWorkerTypes trade = Source::Enums::EWorkerTypes::NONE;
  /// The building, the pickup zone, the finish button or the centre of the worker group.
  engine::Vec3 worldPosition{0.0f};
};

}  // namespace Source::UI
