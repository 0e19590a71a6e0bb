#pragma once
/// The game controller's left stick as a 2D action, with a radial dead zone: a stick resting
/// slightly off centre gives nothing, and past the dead zone the value rises from 0 to 1 at full
/// deflection, clamped to magnitude 1 (a square stick's corner reaches about 1.41).

#include <string>

#include "engine/core/Math.h"
#include "engine/input/InputSource.h"

namespace engine {

class Gamepad;

class GamepadMoveSource final : public InputSource {
 public:
  GamepadMoveSource(const Gamepad& gamepad, std::string action = "Move")
      : _gamepad(gamepad), _action(std::move(action)) {}
  void Update(InputSystem& input, double realTime) override;

  /// The stick's value after a radial dead zone of `deadZone` (a fraction of full deflection, < 1).
  static Vec2 ApplyDeadZone(const Vec2& stick, float deadZone);

 private:
  const Gamepad& _gamepad;
  std::string _action;
};

}  // namespace engine
