#pragma once

namespace engine {

class InputSystem;

/// Something that feeds input actions once per frame (keyboard, joystick, a script).
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Called at the start of the frame's input update, before the pointer events are handed out and
  /// the key presses taken: a source that makes pointer events or key presses of its own (a
  /// recorded script) adds them here, so that they count in this frame.
  virtual void BeforePointers(InputSystem& /*input*/, double /*realTime*/) {}
  virtual void Update(InputSystem& input, double realTime) = 0;
};

}  // namespace engine
