#pragma once

namespace engine {

class InputSystem;

/// Something that feeds input actions once per frame (keyboard, joystick, a script).
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Update(InputSystem& input, double realTime) = 0;
};

}  // namespace engine
