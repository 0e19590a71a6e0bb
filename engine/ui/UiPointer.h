#pragma once
/// Pointer hit-testing for the UI: what is under a screen point, and clicking it.
///
/// What takes a pointer: a live button's rectangle, and a live text or image whose raycastTarget
/// is set (a full-screen panel, even a transparent one, blocks what lies under it). A hit on an
/// element under a button (its background image, say) is a hit on that button.
///
/// Screen-space canvases: an element is hit where it is drawn (its rectangle, turned and scaled as
/// UiElementFrame places it).
/// World-space canvases: the ray from the canvas's event camera (its worldCamera, else the main
/// camera) through the screen point meets the canvas's plane; the element is hit where it is drawn
/// there (placed as UiElementFrame places it, with its scale and its turn on the canvas). A canvas
/// seen edge-on, or whose plane the ray meets behind the camera, takes nothing.
///
/// What lies on top: screen-space canvases over world-space ones; among screen-space canvases,
/// by sorting order, equal orders by creation; among world-space canvases, the one the ray meets
/// first. Inside a canvas, children over their parent and later siblings over earlier ones (the
/// order the UI is drawn in). A canvas under another canvas is its own layer.

#include "engine/core/Math.h"

namespace engine {

class Button;
class Component;
class Engine;
class Scene;

/// What a screen point hits.
struct UiHit {
  /// The topmost element that takes pointers (a button or a raycast-target graphic); null: none.
  Component* element = nullptr;
  /// The live button that element belongs to (itself or its nearest ancestor); null for a plain
  /// panel. It may be one that is not interactable: that blocks but does not click.
  Button* button = nullptr;
};

class UiPointer {
 public:
  /// The topmost element under the point and its button.
  static UiHit Raycast(Scene& scene, const Vec2& screenPoint);
  /// The button on top under the point; null when there is none, or a panel lies over it.
  static Button* HitTest(Scene& scene, const Vec2& screenPoint) { return Raycast(scene, screenPoint).button; }
  /// Clicks the button under the point; false when there is none or it did not take the click.
  static bool Click(Scene& scene, const Vec2& screenPoint);

  // The same on the engine's scene (defined with the engine, in loop/).
  static UiHit Raycast(Engine& engine, const Vec2& screenPoint);
  static Button* HitTest(Engine& engine, const Vec2& screenPoint) { return Raycast(engine, screenPoint).button; }
  static bool Click(Engine& engine, const Vec2& screenPoint);
};

}  // namespace engine
