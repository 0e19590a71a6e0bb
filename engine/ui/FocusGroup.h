#pragma once
/// Keyboard and controller focus over a list of buttons, for menus that a player without a touch
/// screen must reach:
///   - the arrow keys or the left stick step to the next or previous button (up/down by a row of
///     `columns` buttons, left/right by one), skipping buttons that are not interactable or not live;
///   - Enter or the controller's A clicks the focused button;
///   - Escape or the controller's B raises `onBack`.
/// Nothing is focused until a step key or the stick is used, so a touch player never sees a focus
/// highlight; the focused button looks highlighted (Button::SetFocused). Only a group on an active
/// object listens: a menu of several screens keeps one group per screen and shows one at a time.
/// A group ignores the input of the frame it was enabled in, so the key that opened a screen does
/// not also act on it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;

class FocusGroup final : public Component {
 public:
  /// The buttons in focus order, row by row.
  std::vector<Ref<Button>> buttons;
  /// Buttons per row.
  int columns = 1;
  /// Escape or B.
  Event onBack;

  /// Focuses the button at `index` (clamped into the list), or none with a negative index.
  void Focus(int index);
  /// The focused button's index, -1 for none.
  int FocusedIndex() const { return _focused; }
  Button* Focused() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  /// Moves the focus by `delta` places, skipping buttons that cannot be clicked now.
  void Step(int delta);
  bool Usable(int index) const;

  int _focused = -1;
  int64_t _enabledFrame = -1;
  bool _stickHeld = false;
  bool _aHeld = false;
  bool _bHeld = false;
};

}  // namespace engine
