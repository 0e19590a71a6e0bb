#pragma once
/// Something that takes pointers (the UI, the on-screen joystick). The input system offers each
/// pointer that goes down to its handlers in order; the first to take it gets that pointer's
/// moves and its release, and no other handler hears of it until it goes down again.

#include "engine/input/Pointer.h"

namespace engine {

class InputSystem;

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  /// A pointer went down; true takes it.
  virtual bool OnPointerDown(const PointerEvent& event) = 0;
  /// A pointer this handler took moved.
  virtual void OnPointerMove(const PointerEvent& event) = 0;
  /// A pointer this handler took went up (phase Up) or was cancelled (phase Cancel, e.g. the app
  /// lost focus): either way the handler no longer has it.
  virtual void OnPointerRelease(const PointerEvent& event) = 0;
  /// Once a frame, after the frame's events (for looks that follow the mouse).
  virtual void AfterPointerEvents(const InputSystem& /*input*/) {}
};

}  // namespace engine
