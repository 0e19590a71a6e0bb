#pragma once
/// Watches the level being played for an autopilot: when each level was first seen, and its win,
/// logged once in one line with the game time it took: `<name>: level N "Town" won | game time
/// 123.4 s | money M | buildings completed B | crowd C`.

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace Source::Controllers {

class LevelClock {
 public:
  LevelClock(engine::Engine& engine, std::string name) : _engine(engine), _name(std::move(name)) {}

  /// Looks at the level; true on the first look at a new level.
  bool Watch();

 private:
  engine::Engine& _engine;
  std::string _name;
  int32_t _level = 0;
  double _startTime = 0.0;
  /// The instance id of the level whose win was logged, so that it is logged once.
  int32_t _loggedWin = 0;
};

}  // namespace Source::Controllers
