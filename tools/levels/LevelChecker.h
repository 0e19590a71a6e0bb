#pragma once
/// Checks the assets folder for what the game cannot detect while playing: every template and
/// asset must load, and every level's building table and tasks must make sense.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/LoadError.h"

namespace tools {

/// Every problem in every JSON file under `assetsRoot`, one per entry, in file order.
std::vector<engine::LoadError> CheckAssets(const std::filesystem::path& assetsRoot);

/// Runs the neighbour search on every walkable area of the level file and writes the resulting
/// links back into it. Returns the problems (areas left without neighbours are reported too).
std::vector<engine::LoadError> RebuildNeighbors(const std::filesystem::path& assetsRoot,
                                                const std::filesystem::path& levelFile);

}  // namespace tools
