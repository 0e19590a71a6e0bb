/*
 * Queues a down and an up event on the engine's pointer input for each tap. A screen button is
 * tapped at the middle of its rectangle; a world button is first projected by the main camera and
 * tapped only if the UI hit test finds that same button at the point.
 */
#include "Source/Controllers/PilotFinger.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Pointer.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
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

bool PilotFinger::TapWorldButton(engine::Button& button, const engine::Vec2& screenPoint) {
  if (engine::UiPointer::HitTest(_engine, screenPoint) != &button) return false;
  TapAt(screenPoint);
  return true;
}

bool PilotFinger::TapWorldButton(engine::Button& button) {
  const engine::Camera* camera = engine::Camera::Main(_engine);
  if (!camera) return false;
  const engine::Vec3 p = camera->WorldToScreenPoint(button.GetTransform().Position());
  // A point behind the camera can still project to an x and y that look valid, so its depth is
  // checked before they are used.
  if (p.z <= camera->nearClip) return false;
  return TapWorldButton(button, engine::Vec2(p.x, p.y));
}

}  // namespace Source::Controllers
