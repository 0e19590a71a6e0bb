#include "engine/input/FloatingJoystick.h"

#include <algorithm>

#include "engine/input/InputSettings.h"
#include "engine/input/InputSystem.h"

namespace engine {

Vec2 FloatingJoystick::Value() const {
  if (!_visual.active) return Vec2(0.0f);
  Vec2 offset = _visual.knob - _visual.center;
  float distance = glm::length(offset) / _visual.radius;  // 0..1: the knob stays inside the ring
  float deadZone = _input.Settings().joystickDeadZone;
  if (!(distance > deadZone)) return Vec2(0.0f);
  float rescaled = std::min(1.0f, (distance - deadZone) / (1.0f - deadZone));
  return offset * (rescaled / glm::length(offset));
}

void FloatingJoystick::Release() { _visual = JoystickVisual{}; }

bool FloatingJoystick::OnPointerDown(const PointerEvent& event) {
  if (_visual.active || !_input.Settings().touchJoystickEnabled) return false;
  const Screen& screen = _input.GetScreen();
  const float across = event.position.x / static_cast<float>(std::max(screen.Width(), 1));
  if (across < _input.Settings().joystickAreaLeft || across > _input.Settings().joystickAreaRight) return false;
  _visual.active = true;
  _pointer = event.Key();
  _visual.center = event.position;
  _visual.knob = event.position;
  _visual.radius = _input.Settings().JoystickRadiusPixels(screen.Width(), screen.Height());
  return true;
}

void FloatingJoystick::OnPointerMove(const PointerEvent& event) {
  // Only its own pointer: not another one, nor its old one after a settings change released it.
  if (!Follows(event)) return;
  Vec2 offset = event.position - _visual.center;
  float distance = glm::length(offset);
  if (distance > _visual.radius) offset *= _visual.radius / distance;
  _visual.knob = _visual.center + offset;
}

void FloatingJoystick::OnPointerRelease(const PointerEvent& event) {
  if (Follows(event)) Release();
}

void FloatingJoystick::Update(InputSystem& input, double) {
  // Switching the joystick off in the settings drops a drag in progress.
  if (!input.Settings().touchJoystickEnabled) Release();
  if (_visual.active) input.Action(_action).Offer(Value());
}

}  // namespace engine
