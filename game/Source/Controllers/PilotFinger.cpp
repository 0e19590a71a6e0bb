#include "Source/Controllers/PilotFinger.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Pointer.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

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

}  // namespace Source::Controllers
