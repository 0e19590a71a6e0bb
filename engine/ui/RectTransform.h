#pragma once
/// The rectangle of a UI element, laid out from anchors inside its parent's rectangle (the
/// canvas's for a top element). The object's transform position is the element's pivot point:
/// in pixels from the bottom-left corner on screen-space canvases, in world units on world-space
/// ones, so moving the transform moves the element.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Screen.h"

namespace engine {

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  /// Size added to the anchor box (the whole size when both anchors are equal).
  Vec2 sizeDelta{100.0f, 100.0f};

  /// The parent's rectangle: the parent element's, else the screen's.
  ScreenRect ParentRect() const;
  /// This element's rectangle.
  ScreenRect Rect() const;
  Vec2 Size() const;
  /// Pivot position relative to the anchor reference point.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(const Vec2& position);
  void SetAnchors(const Vec2& min, const Vec2& max) {
    anchorMin = min;
    anchorMax = max;
  }
  bool Contains(const Vec2& point) const;

  void Reflect(FieldVisitor& v) override;

 private:
  Vec2 AnchorReference(const ScreenRect& parent) const;
};

}  // namespace engine
