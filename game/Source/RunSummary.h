#pragma once
/// What a run of the game ends with, as the executable prints it: the level played, the seed and a
/// fingerprint of the crowd (two runs with the same seed and frame count print the same one), the
/// crowd's states, and each building's demand. Scripts and tests read these lines.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}  // namespace engine

namespace Source {

/// The summary's lines (without line ends); none for an engine that runs no game.
std::vector<std::string> RunSummaryLines(engine::Engine& engine, uint64_t seed);

}  // namespace Source
