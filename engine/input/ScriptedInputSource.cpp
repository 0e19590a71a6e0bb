/*
 * Offers its action one value per update: the held one, or that of the timeline step the elapsed
 * time falls in.
 */
#include "engine/input/ScriptedInputSource.h"

#include "engine/input/InputSystem.h"

namespace engine {

void ScriptedInputSource::Update(InputSystem& input, double realTime) {
  Vec2 value = _held;
  if (!_steps.empty()) {
    if (_startedAt < 0.0) _startedAt = realTime;
    double t = realTime - _startedAt;
    value = Vec2(0.0f);
    _done = true;
    for (const Step& s : _steps) {
      // With steps of 2 s and 1 s, t = 2.5 leaves 0.5 after the first and picks the second; from 3
      // on, none matches and the value stays zero.
      if (t < s.seconds) {
        value = s.value;
        _done = false;
        break;
      }
      t -= s.seconds;
    }
  }
  input.Action(_action).Offer(value);
}

}  // namespace engine
