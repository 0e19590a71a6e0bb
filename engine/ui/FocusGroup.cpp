#include "engine/ui/FocusGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"

namespace engine {

namespace {
// How far the stick must be pushed to step once; it must come back inside before the next step.
constexpr float kStickStep = 0.5f;
}  // namespace

Button* FocusGroup::Focused() const {
  if (_focused < 0 || _focused >= static_cast<int>(buttons.size())) return nullptr;
  return buttons[static_cast<size_t>(_focused)].Get();
}

void FocusGroup::Focus(int index) {
  if (Button* old = Focused()) old->SetFocused(false);
  _focused = buttons.empty() || index < 0 ? -1 : std::min(index, static_cast<int>(buttons.size()) - 1);
  if (Button* now = Focused()) now->SetFocused(true);
}

bool FocusGroup::Usable(int index) const {
  const Button* b = buttons[static_cast<size_t>(index)].Get();
  return b && b->interactable && b->IsActiveAndEnabled();
}

void FocusGroup::Step(int delta) {
  const int count = static_cast<int>(buttons.size());
  if (count == 0) return;
  if (_focused < 0) {
    // The first step only shows where the focus is: on the first usable button.
    for (int i = 0; i < count; ++i) {
      if (Usable(i)) return Focus(i);
    }
    return;
  }
  for (int i = _focused + delta; i >= 0 && i < count; i += delta) {
    if (Usable(i)) return Focus(i);
  }
}

void FocusGroup::OnEnable() {
  _enabledFrame = GetGameObject().GetScene().Service<Time>().FrameCount();
  const Gamepad& pad = GetGameObject().GetScene().Service<InputSystem>().GetGamepad();
  // What is held when the group appears was pressed for something else.
  _aHeld = pad.IsDown(GamepadButton::A);
  _bHeld = pad.IsDown(GamepadButton::B);
  _stickHeld = glm::length(pad.LeftStick()) >= kStickStep;
  // Keep the focus where it was (back from a sub-screen), but show it again.
  if (Button* b = Focused()) b->SetFocused(true);
}

void FocusGroup::OnDisable() {
  if (Button* b = Focused()) b->SetFocused(false);
}

void FocusGroup::Update() {
  InputSystem& input = GetGameObject().GetScene().Service<InputSystem>();
  const Keyboard& keys = input.GetKeyboard();
  const Gamepad& pad = input.GetGamepad();
  const bool aDown = pad.IsDown(GamepadButton::A), bDown = pad.IsDown(GamepadButton::B);
  const bool aPressed = aDown && !_aHeld, bPressed = bDown && !_bHeld;
  _aHeld = aDown;
  _bHeld = bDown;
  const Vec2 stick = pad.LeftStick();
  int stickDelta = 0;
  if (glm::length(stick) < kStickStep) {
    _stickHeld = false;
  } else if (!_stickHeld) {
    _stickHeld = true;
    // The axis pushed further wins; up the stick is up the list.
    if (std::abs(stick.y) >= std::abs(stick.x)) {
      stickDelta = stick.y > 0.0f ? -columns : columns;
    } else {
      stickDelta = stick.x > 0.0f ? 1 : -1;
    }
  }
  if (GetGameObject().GetScene().Service<Time>().FrameCount() <= _enabledFrame) return;

  if (keys.WasPressed(Key::Escape) || bPressed) {
    onBack.Invoke();
    return;
  }
  if (keys.WasPressed(Key::Enter) || aPressed) {
    if (Button* b = Focused(); b && _focused >= 0 && Usable(_focused)) b->Click();
    return;
  }
  int delta = stickDelta;
  if (keys.WasPressed(Key::Up)) delta = -columns;
  if (keys.WasPressed(Key::Down)) delta = columns;
  if (keys.WasPressed(Key::Left)) delta = -1;
  if (keys.WasPressed(Key::Right)) delta = 1;
  if (delta != 0) Step(delta);
}

}  // namespace engine
