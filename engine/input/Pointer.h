#pragma once
/// Pointer events from the mouse and touch screens, as the window backend reports them. Positions
/// are pixels from the bottom-left corner of the screen (the UI's coordinates). The backend pushes
/// events as they arrive; the input system hands the frame's events to its consumers (the UI first,
/// then the on-screen joystick) at the start of the frame and then forgets them.

#include <compare>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class PointerPhase { Down, Move, Up, Cancel };

/// Names one pointer from its down to its release. Mouse and touch ids are apart: finger 0 is not the mouse.
struct PointerKey {
  bool isMouse = true;
  int id = 0;
  auto operator<=>(const PointerKey&) const = default;
};

struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  /// 0 for the mouse; a touch screen's finger id otherwise (stable from Down to Up).
  int id = 0;
  Vec2 position{0.0f};
  bool isMouse = true;

  PointerKey Key() const { return PointerKey{isMouse, id}; }
};

/// The pointer events of one frame, plus where the mouse is now (for hover looks).
class PointerQueue {
 public:
  void Push(const PointerEvent& e) { _events.push_back(e); }
  const std::vector<PointerEvent>& Events() const { return _events; }
  void Clear() { _events.clear(); }

  /// The mouse position, updated by the backend; none until the mouse first moves over the window.
  bool HasMouse() const { return _hasMouse; }
  Vec2 MousePosition() const { return _mouse; }
  void SetMousePosition(const Vec2& p) {
    _mouse = p;
    _hasMouse = true;
  }
  void ForgetMouse() { _hasMouse = false; }

 private:
  std::vector<PointerEvent> _events;
  Vec2 _mouse{0.0f};
  bool _hasMouse = false;
};

}  // namespace engine
