#pragma once
/// A clickable UI element. Clicks are ignored while it is not interactable or not live.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Button final : public Component {
 public:
  bool interactable = true;
  Event onClick;

  /// A pointer click: raises onClick when interactable and live. Returns whether it was raised.
  bool Click();

  /// Pointer state for the button's look, set by the UI's pointer routing each frame.
  void SetPointerState(bool hovered, bool pressed) {
    _hovered = hovered;
    _pressed = pressed;
  }
  bool IsHovered() const { return _hovered; }
  bool IsPressed() const { return _pressed; }

  void Reflect(FieldVisitor& v) override;

 private:
  bool _hovered = false;
  bool _pressed = false;
};

}  // namespace engine
