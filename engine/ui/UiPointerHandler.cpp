/*
 * Tracks each pointer that went down on the UI, from press to release, and turns a release over
 * the same button into a queued click. Captures are keyed by pointer, so several can be held at
 * once. Releases fill the queue that RaiseClicks later empties, and AfterPointerEvents derives the
 * button looks from the captures still held.
 */
#include "engine/ui/UiPointerHandler.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiPointer.h"

namespace engine {

bool UiPointerHandler::OnPointerDown(const PointerEvent& event) {
  UiHit hit = UiPointer::Raycast(*_scene, event.position);
  if (!hit.element) return false;
  // A plain panel is captured too, with no button, so the pointer is still claimed but can't
  // click.
  _captured[event.Key()] = Capture{Ref<Button>(hit.button), event.position};
  return true;
}

void UiPointerHandler::OnPointerMove(const PointerEvent& event) {
  if (auto it = _captured.find(event.Key()); it != _captured.end()) {
    it->second.position = event.position;
  }
}

void UiPointerHandler::OnPointerRelease(const PointerEvent& event) {
  auto it = _captured.find(event.Key());
  if (it == _captured.end()) return;
  // Copied out first, because erasing the entry invalidates the iterator.
  Ref<Button> pressed = it->second.button;
  _captured.erase(it);
  // The capture is gone by now whatever the phase, so a cancel ends the press without a click.
  if (event.phase != PointerPhase::Up) return;
  if (Button* button = pressed.Get(); button && UiPointer::HitTest(*_scene, event.position) == button)
    _clicked.push_back(pressed);
}

void UiPointerHandler::RaiseClicks() {
  std::vector<Ref<Button>> clicked;
  // Swapping first means a release queued while a click runs waits for the next call and can't
  // disturb this loop.
  clicked.swap(_clicked);
  // Click() itself refuses a button that is not interactable or not live any more.
  for (const Ref<Button>& button : clicked) {
    if (Button* b = button.Get()) b->Click();
  }
}

void UiPointerHandler::AfterPointerEvents(const InputSystem& input) {
  std::vector<Button*> pressed;
  for (const auto& [key, capture] : _captured) {
    Button* button = capture.button.Get();
    // The null check matters: HitTest also gives null over a panel, which would equal an empty
    // capture.
    if (button && UiPointer::HitTest(*_scene, capture.position) == button) pressed.push_back(button);
  }
  Button* hovered = nullptr;
  if (input.Pointers().HasMouse() && !input.IsMouseDown()) {
    hovered = UiPointer::HitTest(*_scene, input.Pointers().MousePosition());
  }

  for (const Ref<Button>& lit : _lit) {
    // Old looks are cleared before the new ones are set; the other way round would wipe a button
    // that stays lit.
    if (Button* button = lit.Get()) button->SetPointerState(false, false);
  }
  _lit.clear();
  _scene->ForEach<Button>([&](Button& button) {
    bool usable = button.interactable && button.IsActiveAndEnabled();
    bool isPressed = usable && std::find(pressed.begin(), pressed.end(), &button) != pressed.end();
    bool isHovered = usable && &button == hovered;
    button.SetPointerState(isHovered, isPressed);
    if (isHovered || isPressed) _lit.emplace_back(&button);
  });
}

}  // namespace engine
