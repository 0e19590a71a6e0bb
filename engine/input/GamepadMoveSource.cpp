/*
 * Offers the connected controller's stick to an action each frame, once its dead zone is removed.
 */
#include "engine/input/GamepadMoveSource.h"

#include <algorithm>

#include "engine/input/Gamepad.h"
#include "engine/input/InputSettings.h"
#include "engine/input/InputSystem.h"

namespace engine {

Vec2 GamepadMoveSource::ApplyDeadZone(const Vec2& stick, float deadZone) {
  float magnitude = glm::length(stick);
  if (!(magnitude > deadZone)) return Vec2(0.0f);
  // With a dead zone of 0.2, a magnitude of 0.6 gives 0.4 / 0.8 = 0.5, keeping the direction.
  float rescaled = std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone));
  return stick * (rescaled / magnitude);
}

void GamepadMoveSource::Update(InputSystem& input, double) {
  if (!input.Settings().gamepadEnabled || !_gamepad.IsConnected()) return;
  input.Action(_action).Offer(ApplyDeadZone(_gamepad.LeftStick(), input.Settings().gamepadDeadZone));
}

}  // namespace engine
