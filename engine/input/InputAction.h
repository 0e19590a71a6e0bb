#pragma once
/// A named input action with a 2D value, such as "Move". Sources (keyboard, joystick, scripts)
/// offer values each frame; the action takes the one with the largest magnitude, so two sources
/// never add up beyond full deflection.

#include <string>

#include "engine/core/Math.h"

namespace engine {

class InputAction {
 public:
  explicit InputAction(std::string name) : _name(std::move(name)) {}
  const std::string& Name() const { return _name; }
  /// The value for this frame: x to the right, y forward on the screen; magnitude 0..1.
  Vec2 ReadVector2() const { return _value; }

  // Used by the input system and its sources.
  void BeginFrame() { _value = Vec2(0.0f); }
  void Offer(const Vec2& value) {
    if (glm::dot(value, value) > glm::dot(_value, _value)) _value = value;
  }

 private:
  std::string _name;
  Vec2 _value{0.0f};
};

}  // namespace engine
