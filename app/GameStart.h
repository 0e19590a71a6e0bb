#pragma once
/// Starting the game in an engine that has its window, renderer and services: what the desktop and
/// the web executables share.

#include <functional>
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

/// Reads the input settings, loads the main scene (and through it the settings and templates) and
/// creates it, and reads the level the profile starts on, with `autopilot` playing, or with a
/// `script` playing the input from the first frame (the two do not go together). Returns an empty
/// string, or what failed, naming the file and what was expected. `mark` is called after each step
/// with its name, for the start-up's breakdown.
std::string StartGame(engine::Engine& engine, Autopilot autopilot, const engine::InputScript* script = nullptr,
                      const std::function<void(const char*)>& mark = {});

}  // namespace app
