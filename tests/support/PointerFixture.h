#pragma once
/// A scene fixture that plays pointer gestures the way the window backend reports them: each call
/// pushes one event and runs one frame, so every step of a gesture can be checked.

#include "engine/input/InputSystem.h"
#include "support/SceneFixture.h"

namespace test {

/// Which pointer an event comes from: the mouse, or a finger with its id.
struct Finger {
  int id = 0;
  bool isMouse = false;
};
inline constexpr Finger kMouse{0, true};
inline constexpr Finger kFinger0{0, false};
inline constexpr Finger kFinger1{1, false};

class PointerFixture : public SceneFixture {
 protected:
  void Down(engine::Vec2 at, Finger f = kFinger0) { Send(engine::PointerPhase::Down, at, f); }
  void MoveTo(engine::Vec2 at, Finger f = kFinger0) { Send(engine::PointerPhase::Move, at, f); }
  void Up(engine::Vec2 at, Finger f = kFinger0) { Send(engine::PointerPhase::Up, at, f); }
  void Cancel(engine::Vec2 at, Finger f = kFinger0) { Send(engine::PointerPhase::Cancel, at, f); }

  engine::Vec2 Move() { return engine.Input().Action("Move").ReadVector2(); }
  const engine::JoystickVisual& Joystick() { return engine.Input().Joystick()->Visual(); }

 private:
  void Send(engine::PointerPhase phase, engine::Vec2 at, Finger f) {
    engine.Input().Pointers().Push(engine::PointerEvent{phase, f.id, at, f.isMouse});
    if (f.isMouse) engine.Input().Pointers().SetMousePosition(at);
    Step();
  }
};

}  // namespace test
