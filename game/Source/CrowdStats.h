#pragma once
/// The crowd's figures for the desktop inspector: its size against its limit and how many members
/// are in each follow state. Game-side, so the engine's inspector needs to know nothing of crowds.

#include <string>

namespace engine {
class Scene;
class StatSink;
}  // namespace engine

namespace Source {

/// Writes the rows for the scene's crowd controller; one row saying so when there is none.
void WriteCrowdStats(engine::Scene& scene, engine::StatSink& sink);

/// The same figures on one line for the headless run's summary:
/// "crowd states: members 60 (...) | Disabled 0 | FreeRide 41 | FollowPlayer 9 | ...".
std::string CrowdStatsLine(engine::Scene& scene);

}  // namespace Source
