#pragma once
/// A clickable UI element. Clicks are ignored while it is not interactable or not live.
/// Its look: the target image's colour is multiplied by the colour of the button's state.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class Image;

/// Raised after any button of an engine takes a click (its own onClick has run): for a tap's sound.
struct AnyButtonClicked {
  Event event;
};

class Button final : public Component {
 public:
  bool interactable = true;
  Event onClick;

  /// Tints for each state, multiplied into the target image's colour.
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// The image the tints apply to; unset: the Image on this object.
  Ref<Image> targetGraphic;

  /// The image the look applies to: targetGraphic, or when unset the Image on this object; null when
  /// the target is gone or there is none.
  Image* TargetImage() const;
  /// The tint of the current state: disabled when not interactable, else pressed, else highlighted
  /// when hovered or focused, else normal.
  const Color& StateColor() const;

  /// A pointer click: raises onClick when interactable and live. Returns whether it was raised.
  bool Click();

  /// Pointer state for the button's look, set by the UI's pointer routing each frame.
  void SetPointerState(bool hovered, bool pressed) {
    _hovered = hovered;
    _pressed = pressed;
  }
  bool IsHovered() const { return _hovered; }
  bool IsPressed() const { return _pressed; }
  /// Keyboard or controller focus (FocusGroup): looks highlighted, as a hovered button does.
  void SetFocused(bool focused) { _focused = focused; }
  bool IsFocused() const { return _focused; }

  void Reflect(FieldVisitor& v) override;

 private:
  bool _hovered = false;
  bool _pressed = false;
  bool _focused = false;
};

}  // namespace engine
