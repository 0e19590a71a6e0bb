#pragma once
/// Starting the game in an engine that has its window, renderer and services: what the desktop and
/// the web executables share.

#include <string>

namespace engine {
class Engine;
class InputScript;
}  // namespace engine

namespace app {

/// Reads the input settings, loads the main scene (and through it the settings, levels and
/// templates) and creates it; with `autoplay` the autopilot plays, with a `script` the script plays
/// the input from the first frame (the two do not go together). Returns an empty string, or what
/// failed, naming the file and what was expected.
std::string StartGame(engine::Engine& engine, bool autoplay, const engine::InputScript* script = nullptr);

}  // namespace app
