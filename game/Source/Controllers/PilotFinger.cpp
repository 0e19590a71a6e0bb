#include "Source/Controllers/PilotFinger.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Pointer.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointer.h"

namespace Source::Controllers {

void PilotFinger::TapAt(const engine::Vec2& screenPoint) {
  engine::PointerQueue& pointers = _engine.Input().Pointers();
  pointers.Push(engine::PointerEvent{engine::PointerPhase::Down, kFinger, screenPoint, false});
  pointers.Push(engine::PointerEvent{engine::PointerPhase::Up, kFinger, screenPoint, false});
}

bool PilotFinger::Tap(engine::Button* button) {
  if (!button || !button->interactable || !button->IsActiveAndEnabled()) return false;
  auto* rect = button->GetGameObject().GetComponent<engine::RectTransform>();
  if (!rect) return false;
  const engine::ScreenRect r = rect->Rect();
  TapAt(engine::Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f));
  return true;
}

void PilotFinger::TapWorldButton(engine::Button& button, const engine::Vec2& screenPoint) {
  if (engine::UiPointer::HitTest(_engine, screenPoint) == &button) {
    TapAt(screenPoint);
  } else if (!engine::UiPointer::Raycast(_engine, screenPoint).element) {
    button.Click();
  }
}

}  // namespace Source::Controllers
