#pragma once
/// Checks the assets folder for what the game cannot detect while playing: every template and
/// asset must load, every level's building table and tasks must make sense, and every level must be
/// possible to finish: each trade its stages need can be brought in whatever order they are built,
/// some order of purchases pays for every plot and upgrade its tasks take and leaves the money an
/// earn-money task asks for (LevelPlan.h says how workers and money are counted), and every
/// walkable area can be reached from the start.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/LoadError.h"

namespace tools {

/// Every problem in every JSON file under `assetsRoot`, one per entry, in file order.
std::vector<engine::LoadError> CheckAssets(const std::filesystem::path& assetsRoot);

/// One line per level file under `assetsRoot`: buildings, land plots, stages, workers needed by trade
/// against the starting crowd, money needed against money available, the walkable graph's size, and
/// whether every area is reachable from the start.
std::vector<std::string> LevelStats(const std::filesystem::path& assetsRoot);

/// Runs the neighbour search on every walkable area of the level file and writes the resulting
/// links back into it. Returns the problems (areas left without neighbours are reported too).
std::vector<engine::LoadError> RebuildNeighbors(const std::filesystem::path& assetsRoot,
                                                const std::filesystem::path& levelFile);

}  // namespace tools
