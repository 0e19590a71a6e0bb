#pragma once
/// The UI's share of the pointers. A pointer that goes down on screen-space UI (UiPointer::Raycast)
/// is the UI's until it goes up, so the on-screen joystick never sees it:
///   - down on an interactable button presses it; going up over that same button clicks it
///     (Button::Click); going up anywhere else, or a cancel, does not;
///   - down on a button that is not interactable, or on a raycast-target panel, only blocks.
/// Looks, set on every live button every frame (Button::SetPointerState):
///   - pressed: a pointer that went down on it is still down and over it (dragging off shows that
///     letting go will not click);
///   - hovered: the mouse is over it and its button is up (touches do not hover).
/// A button that is not interactable is neither.
///
/// A click is raised with the frame's component calls (RaiseClicks, just before them), after the
/// frame's fixed steps rather than while the input is read before them: what a click replaces is
/// destroyed at the end of the frame, and what it creates (an object placed round the player's
/// character) meets the trigger volumes in the next fixed step, after that, as with a component's
/// own change in its frame call.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerHandler.h"

namespace engine {

class Button;
class Scene;

class UiPointerHandler final : public PointerHandler {
 public:
  /// `scene`: the engine's scene, which may be made after the handler.
  explicit UiPointerHandler(const std::unique_ptr<Scene>& scene) : _scene(scene) {}

  bool OnPointerDown(const PointerEvent& event) override;
  void OnPointerMove(const PointerEvent& event) override;
  void OnPointerRelease(const PointerEvent& event) override;
  void AfterPointerEvents(const InputSystem& input) override;
  /// Raises the clicks of the pointers released since the last call, in their order.
  void RaiseClicks();

 private:
  struct Capture {
    Ref<Button> button;  // unset when the pointer went down on a plain panel
    Vec2 position{0.0f};
  };

  const std::unique_ptr<Scene>& _scene;
  std::map<PointerKey, Capture> _captured;
  std::vector<Ref<Button>> _clicked;
  /// Buttons given a hovered or pressed look last frame, so that one deactivated since loses it.
  std::vector<Ref<Button>> _lit;
};

}  // namespace engine
