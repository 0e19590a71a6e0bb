#pragma once
/// WASD and the arrow keys as a 2D action: each axis -1, 0 or 1, the sum normalised so a diagonal
/// is no faster than a straight line.

#include <string>

#include "engine/input/InputSource.h"

namespace engine {

class Keyboard;

class KeyboardMoveSource final : public InputSource {
 public:
  KeyboardMoveSource(const Keyboard& keyboard, std::string action = "Move")
      : _keyboard(keyboard), _action(std::move(action)) {}
  void Update(InputSystem& input, double realTime) override;

 private:
  const Keyboard& _keyboard;
  std::string _action;
};

}  // namespace engine
