#pragma once
/// Starting the game in an engine that has its window, renderer and services: what the desktop and
/// the web executables share.

#include <string>

namespace engine {
class Engine;
class InputScript;
}  // namespace engine

namespace app {

/// Who plays: the player, the autopilot that reads the level's objects, or the one that plays from
/// what the screen shows.
enum class Autopilot { None, Full, Sighted };

/// The autopilot named `name` ("full" or "sighted"); false for any other name.
bool ParseAutopilot(const std::string& name, Autopilot& out);

/// Reads the input settings, loads the main scene (and through it the settings, levels and
/// templates) and creates it, with `autopilot` playing, or with a `script` playing the input from
/// the first frame (the two do not go together). Returns an empty string, or what failed, naming
/// the file and what was expected.
std::string StartGame(engine::Engine& engine, Autopilot autopilot, const engine::InputScript* script = nullptr);

}  // namespace app
