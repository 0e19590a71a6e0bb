#pragma once
/// The rectangle of a UI element, laid out from anchors inside its parent's rectangle (the
/// canvas's for a top element). The object's transform position is the element's pivot point:
/// in pixels from the bottom-left corner on screen-space canvases, in world units on world-space
/// ones, so moving the transform moves the element.
///
/// On screen-space canvases the element keeps its place relative to its anchors when the screen
/// changes size: `anchoredPosition` (from the file, or SetAnchoredPosition) places it when it is
/// created, and the layout pass that runs before input and before drawing re-applies it in the
/// parent's current rectangle. A move of the transform made by code in between is kept: it becomes
/// the new anchored position.
///
/// Sizes and offsets are canvas units: `sizeDelta` and `anchoredPosition` are multiplied by the
/// canvas's scale factor (see CanvasScaler), while the transform position and Rect() stay pixels.
/// Code that places an element by its position in pixels keeps working at any scale.
///
/// Inside another element (not the canvas) the layout is done in the parent's unturned, unscaled
/// rectangle and kept as the offset from the parent's pivot in the transform's local position, so a
/// turned or scaled parent carries its children about its pivot: an arrow's head turns with it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"

namespace engine {

class Canvas;
class VerticalLayoutGroup;

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  /// Size added to the anchor box (the whole size when both anchors are equal).
  Vec2 sizeDelta{100.0f, 100.0f};
  /// The pivot's offset from the anchor reference point, in canvas units.
  Vec2 anchoredPosition{0.0f, 0.0f};

  /// The parent's rectangle: the parent element's, else the screen's.
  ScreenRect ParentRect() const;
  /// This element's rectangle, in pixels.
  ScreenRect Rect() const;
  /// In pixels.
  Vec2 Size() const;
  /// Pivot position relative to the anchor reference point, in canvas units.
  Vec2 AnchoredPosition() const;
  /// Canvas units to pixels for this element (its canvas's scale factor; 1 off screen canvases).
  float ScaleFactor() const;
  void SetAnchoredPosition(const Vec2& position);
  void SetAnchors(const Vec2& min, const Vec2& max) {
    anchorMin = min;
    anchorMax = max;
  }
  bool Contains(const Vec2& point) const;
  /// Re-applies the anchored position in the parent's current rectangle (screen-space canvases).
  void Layout();
  /// Lays out every element of the scene's screen-space canvases, parents before children.
  static void LayoutAll(Scene& scene);

  void Awake() override;
  void Reflect(FieldVisitor& v) override;

 private:
  Vec2 AnchorReference(const ScreenRect& parent) const;
  /// The element this one is laid out in on a screen-space canvas; null for a top element (laid out
  /// in the canvas) and off screen-space canvases.
  RectTransform* ParentElement() const;
  /// Where the pivot lies in the parent's unturned rectangle.
  Vec2 LaidOutPivot() const;
  /// Puts the pivot at a point of the parent's unturned rectangle.
  void PlacePivot(const Vec2& point);
  /// Whether the element lies on a screen-space canvas (and is not the canvas itself).
  bool OnScreenCanvas() const;
  void Remember();

  /// Looks the canvases, the layout group and the parent element up again when a component was
  /// added or destroyed or an object changed its parent anywhere in the scene since the last look-up.
  void RefreshLookups() const;

  // The canvas on this object, the nearest one above it, its layout group and the parent's element,
  // looked up when the scene's objects change: every size asks for the scale, a size asks for its
  // parents' sizes, and each look-up is a search of an object's components by type, so a deep HUD's
  // layout spent its time in them.
  mutable Ref<Canvas> _ownCanvas;
  mutable Ref<Canvas> _hostCanvas;
  mutable Ref<VerticalLayoutGroup> _ownGroup;
  mutable Ref<RectTransform> _parentRect;
  mutable uint64_t _lookupVersion = 0;  // the scene's StructureVersion() at the last look-up

  bool _laidOut = false;
  Vec3 _lastLocalPosition{0.0f};  // where the last layout left it, relative to its parent
};

}  // namespace engine
