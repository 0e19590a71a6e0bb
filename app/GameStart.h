#pragma once
/// Starting the game in an engine that has its window, renderer and services: what the desktop and
/// the web executables share.

#include <string>

namespace engine {
class Engine;
}

namespace app {

/// Reads the input settings, loads the main scene (and through it the settings, levels and
/// templates) and creates it; with `autoplay` the autopilot plays. Returns an empty string, or what
/// failed, naming the file and what was expected.
std::string StartGame(engine::Engine& engine, bool autoplay);

}  // namespace app
