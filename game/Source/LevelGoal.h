#pragma once
/// The place a level asks the player to go first: for the first task not yet done that names a
/// building, that building's pickup zone of the first trade it still needs (or the building itself
/// when it shows no zone for it). Buildings not yet unlocked are passed over.

#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Scene;
}

namespace Source {

class Level;

std::optional<engine::Vec3> FirstGoalPosition(const Level& level, const engine::Scene& scene);

}  // namespace Source
