#include "engine/ui/UiPointer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
Canvas* CanvasOf(GameObject& object) {
  for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    if (auto* c = t->GetGameObject().GetComponent<Canvas>()) return c;
  }
  return nullptr;
}
}  // namespace

Button* UiPointer::HitTest(Engine& engine, const Vec2& point) {
  Button* best = nullptr;
  int bestOrder = 0;
  for (Button* b : engine.GetScene().FindAll<Button>()) {
    if (!b->IsActiveAndEnabled()) continue;
    Canvas* canvas = CanvasOf(b->GetGameObject());
    if (!canvas || !canvas->IsActiveAndEnabled() || canvas->renderMode == CanvasRenderMode::WorldSpace) continue;
    auto* rect = b->GetGameObject().GetComponent<RectTransform>();
    if (!rect || !rect->Contains(point)) continue;
    if (!best || canvas->sortingOrder >= bestOrder) {
      best = b;
      bestOrder = canvas->sortingOrder;
    }
  }
  return best;
}

bool UiPointer::Click(Engine& engine, const Vec2& point) {
  Button* b = HitTest(engine, point);
  return b && b->Click();
}

}  // namespace engine
