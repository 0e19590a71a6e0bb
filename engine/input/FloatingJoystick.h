#pragma once
/// The on-screen joystick for touch and mouse drags. It appears where a pointer goes down (the
/// centre of its ring), its knob follows the pointer but stays inside the ring, and it disappears
/// when the pointer goes up or is cancelled. Its value, offered to "Move" every frame:
///   offset = knob - centre, in pixels (x to the right, y up the screen = forward);
///   zero while |offset| is within the dead zone (a fraction of the radius), then rising from 0
///   at the dead zone to 1 at the rim, in the offset's direction.
/// The radius is InputSettings::joystickRadius of the screen's shorter side, taken when the
/// pointer goes down. It follows one pointer at a time; others that go down meanwhile pass it by.

#include <string>

#include "engine/core/Math.h"
#include "engine/input/InputSource.h"
#include "engine/input/PointerHandler.h"

namespace engine {

/// What the renderer draws: a ring of `radius` around `center` and a knob at `knob`, in pixels
/// from the bottom-left corner, while `active`.
struct JoystickVisual {
  bool active = false;
  Vec2 center{0.0f};
  Vec2 knob{0.0f};
  float radius = 0.0f;
};

class FloatingJoystick final : public InputSource, public PointerHandler {
 public:
  explicit FloatingJoystick(const InputSystem& input, std::string action = "Move")
      : _input(input), _action(std::move(action)) {}

  /// The value for this frame's pointer position (see the top of this file).
  Vec2 Value() const;
  const JoystickVisual& Visual() const { return _visual; }
  /// Lets go of the pointer it follows, if any: value 0, hidden.
  void Release();

  bool OnPointerDown(const PointerEvent& event) override;
  void OnPointerMove(const PointerEvent& event) override;
  void OnPointerRelease(const PointerEvent& event) override;
  void Update(InputSystem& input, double realTime) override;

 private:
  bool Follows(const PointerEvent& event) const { return _visual.active && event.Key() == _pointer; }

  const InputSystem& _input;
  std::string _action;
  JoystickVisual _visual;
  PointerKey _pointer;  // the one it follows, while active
};

}  // namespace engine
