#pragma once
/// Where the game keeps the player's files: $XDG_DATA_HOME/tradesfolk, else
/// ~/.local/share/tradesfolk; a folder given on the command line wins over both.

#include <filesystem>
#include <string>

namespace engine {

/// The data folder for `override` (empty for the default). Empty when no home can be found.
std::filesystem::path ResolveDataFolder(const std::string& override);

}  // namespace engine
