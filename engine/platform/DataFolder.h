#pragma once
/// Where an application keeps its player's files: $XDG_DATA_HOME/<application>, else
/// ~/.local/share/<application>; a folder given on the command line wins over both. The
/// application's folder name comes from the application: the engine names no game.

#include <filesystem>
#include <string>

namespace engine {

/// The data folder for `override` (empty for the default) of the application whose folder is called
/// `applicationName` (a plain folder name: not empty, no '/', not "." or ".."; anything else is a
/// programming error and asserts). Empty when no home can be found.
std::filesystem::path ResolveDataFolder(const std::string& override, const std::string& applicationName);

}  // namespace engine
