/*
 * Tells levels apart by the instance id of their object: a changed id restarts the game-time
 * clock, and the first poll that finds the level completed logs its result line.
 */
#include "Source/Controllers/LevelClock.h"

#include <fmt/format.h>

#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Level.h"
#include "Source/PlayerProfile.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

namespace Source::Controllers {

bool LevelClock::Watch() {
  GameController* game = GameController::Instance(_engine);
  Level* level = game ? game->_currentLevelObject.Get() : nullptr;
  // Nothing is recorded until all three exist, since the win line reads each of them; the clock
  // therefore starts at the first poll that passes here.
  if (!level || !game->crowdController || !game->GetPlayerProfile()) return false;
  const double now = _engine.GetTime().GameTime();
  const int32_t id = level->GetGameObject().InstanceId();
  const bool fresh = id != _level;
  if (fresh) {
    _level = id;
    _startTime = now;
  }
  // Keeping the id instead of a flag lets the next level log its own win without a reset.
  if (level->_isCompleted && _loggedWin != id) {
    _loggedWin = id;
    engine::Log::Info(fmt::format("{0}: level {1} \"{2}\" won | game time {3:.1f} s | money {4} | "
                                  "buildings completed {5} | crowd {6}",
                                  _name, game->GetPlayerProfile()->GameLevel(), level->levelName, now - _startTime,
                                  game->GetPlayerProfile()->Money(), level->_completedBuildings.size(),
                                  game->crowdController->GetCurrentActiveCrowdCount()));
  }
  return fresh;
}

}  // namespace Source::Controllers
