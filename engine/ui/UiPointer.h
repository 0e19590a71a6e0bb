#pragma once
/// Pointer hit-testing for screen-space UI: which button is under a screen point, and clicking it.
/// Later canvases (by sorting order, then creation) and later elements lie on top.

#include "engine/core/Math.h"

namespace engine {

class Button;
class Engine;

class UiPointer {
 public:
  /// The topmost live button on a screen-space canvas whose rectangle contains the point.
  static Button* HitTest(Engine& engine, const Vec2& screenPoint);
  /// Clicks the button under the point; false when there is none or it did not take the click.
  static bool Click(Engine& engine, const Vec2& screenPoint);
};

}  // namespace engine
