#pragma once
/// The screen rectangles the HUD covers right now: each element of the goal pins' keepClearOf list
/// that shows (with what the elements under it show), and the tutorial's card while it is up.
/// Whatever is drawn into the view over the world (the goal pins, the labels over buildings) keeps
/// out of them, so that it never hides a task line, a counter, a button or the card.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/Screen.h"

namespace engine {
class Engine;
class RectTransform;
class Transform;
}  // namespace engine

namespace Source::Controllers {
class TutorialController;
}

namespace Source::UI {

class HudBand final {
 public:
  /// The HUD's rectangles, in UI pixels from the bottom-left: the scene's goal pins name the HUD's
  /// elements; without them nothing counts as HUD.
  static const std::vector<engine::ScreenRect>& Rects(engine::Engine& e);
  /// The rectangles of these elements and of the tutorial's current card (when it shows), each the
  /// union of what the element and its children draw; an element that shows nothing gives none.
  /// Written into `rects` (cleared first), reusing its storage.
  static void Rects(const std::vector<engine::Ref<engine::RectTransform>>& elements,
                    const Controllers::TutorialController* tutorial, std::vector<engine::ScreenRect>& rects);
  /// The HUD canvas's units to pixels (1 without goal pins): sizes in screen points times it are pixels.
  static float ScaleFactor(engine::Engine& e);
  /// Whether the canvas an element is drawn on shows (the HUD is hidden at times: the win screen,
  /// the tutorial's first steps).
  static bool CanvasShown(const engine::Transform& element);
  /// Whether two rectangles share more than an edge.
  static bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b);
  /// Whether `r` overlaps any of `rects`.
  static bool OverlapsAny(const engine::ScreenRect& r, const std::vector<engine::ScreenRect>& rects);
  static engine::ScreenRect Union(const engine::ScreenRect& a, const engine::ScreenRect& b);
};

}  // namespace Source::UI
