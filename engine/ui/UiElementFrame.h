#pragma once
/// Where a UI element lies on its canvas: its rectangle in the canvas's space, and the scale and
/// turn about its pivot that it is drawn with. The drawing (UiDrawList) and the pointer hit-test of
/// world-space canvases (UiPointer) both place elements by it, so a tap lands where a label is drawn.
///
/// Space: pixels from the bottom-left corner on screen-space canvases; on a world-space canvas the
/// canvas object's local units, the element placed at its position relative to the canvas.
/// Scale: the element's own and its parents' below the canvas (a button's pulse), about the pivot.
/// Turn: about the canvas's z axis only, relative to the canvas (turns about other axes are not drawn).
/// The pivot itself is where the parents' turns and scales carried it (RectTransform keeps a child's
/// offset in its parent's units), so turning the element about it composes the whole chain.

#include "engine/core/Math.h"
#include "engine/platform/Screen.h"

namespace engine {

class Canvas;
class Transform;

struct UiElementFrame {
  ScreenRect rect;
  Vec2 pivot{0.0f};
  Vec2 scale{1.0f};
  /// Radians, counter-clockwise.
  float angle = 0.0f;
  /// Distance from the canvas's plane (world-space canvases); 0 on screen.
  float z = 0.0f;

  /// The frame of `object` on `canvas`; false when the object has no RectTransform.
  static bool Of(const Canvas& canvas, Transform& object, UiElementFrame& frame);
  /// Where a point of the unscaled, unturned rectangle is drawn.
  Vec2 Place(const Vec2& point) const;
  /// Whether a point in the canvas's space falls on the element as drawn (edges included).
  bool Contains(const Vec2& point) const;
};

}  // namespace engine
