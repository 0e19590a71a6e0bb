#pragma once
/// The autopilots' way round the ground they keep off: where to head for on the way to a target so
/// that the straight walk does not cross a zone to avoid.

#include <vector>

#include "Source/Controllers/GroundZone.h"
#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace Source::Controllers {

class ZoneDetour {
 public:
  /// The point to head for now on the way from `leader` to `target`: round the first zone in the
  /// way, by the corner of it that makes the shorter walk, is on the level's walkable ground and
  /// lies outside the other zones (but for one round the target: that one is walked into anyway);
  /// the target itself when nothing is in the way. A zone the leader already stands in, or one
  /// round the target, is walked through.
  static engine::Vec3 Next(engine::Engine& engine, const engine::Vec3& leader, const engine::Vec3& target,
                           const std::vector<GroundZone>& zones);
};

}  // namespace Source::Controllers
