#pragma once
/// A game controller's state: whether one is connected, its left stick and a few buttons. The
/// window backend sets it from the first connected controller; tests set it directly.

#include <bitset>

#include "engine/core/Math.h"

namespace engine {

enum class GamepadButton { A, B, Start, Count };

class Gamepad {
 public:
  bool IsConnected() const { return _connected; }
  /// Disconnecting lets go of the stick and every button, so nothing stays held.
  void SetConnected(bool connected) {
    _connected = connected;
    if (!connected) {
      _leftStick = Vec2(0.0f);
      _down.reset();
    }
  }

  /// The left stick: each axis -1..1, x to the right, y up (pushed away from the player = forward).
  Vec2 LeftStick() const { return _leftStick; }
  void SetLeftStick(const Vec2& value) { _leftStick = value; }

  bool IsDown(GamepadButton button) const { return _down[static_cast<size_t>(button)]; }
  void SetDown(GamepadButton button, bool down) { _down[static_cast<size_t>(button)] = down; }

 private:
  bool _connected = false;
  Vec2 _leftStick{0.0f};
  std::bitset<static_cast<size_t>(GamepadButton::Count)> _down;
};

}  // namespace engine
