#pragma once
/// What the goal chooser is told about the level at one moment: a plain snapshot, so that the
/// choice can be made (and tested) without a scene.

#include <optional>
#include <vector>

#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Math.h"

namespace Source::UI {

struct GoalSituation {
  /// A building's remaining demand for one trade (above zero).
  struct Need {
    Source::Enums::EWorkerTypes trade = Source::Enums::EWorkerTypes::NONE;
    int remaining = 0;
    engine::Vec3 position{0.0f};
  };
  /// A pickup zone whose building still needs the zone's trade.
  struct Zone {
    Source::Enums::EWorkerTypes trade = Source::Enums::EWorkerTypes::NONE;
    engine::Vec3 position{0.0f};
  };

  engine::Vec3 leader{0.0f};
  Source::Enums::EWorkerTypes carried = Source::Enums::EWorkerTypes::NONE;
  /// Workers of the carried trade following the leader (or on their way into a building with it).
  int following = 0;
  std::vector<Need> needs;
  std::vector<Zone> zones;
  /// Where the free-walking workers of the carried trade are.
  std::vector<engine::Vec3> freeWorkers;
  /// The finish button, while the finish is open (every task done).
  std::optional<engine::Vec3> openFinish;
};

}  // namespace Source::UI
