#include "engine/ui/UiPointer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

/// The element of this object that takes pointers, if any: its button, else a raycast-target graphic.
Component* PointerTarget(GameObject& object) {
  if (auto* button = object.GetComponent<Button>(); button && button->IsActiveAndEnabled()) return button;
  auto* graphic = object.GetComponent<Graphic>();
  return graphic && graphic->raycastTarget && graphic->IsActiveAndEnabled() ? graphic : nullptr;
}

/// The live button on this object or its nearest ancestor, up to the canvas.
Button* OwningButton(GameObject& object) {
  for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    GameObject& o = t->GetGameObject();
    if (auto* button = o.GetComponent<Button>(); button && button->IsActiveAndEnabled()) return button;
    if (o.GetComponent<Canvas>()) break;
  }
  return nullptr;
}

/// Walks a canvas's elements in drawing order (parent, then children in order), leaving out
/// inner canvases, which are layers of their own; the last element hit is the one on top.
void RaycastTree(Transform& node, const Vec2& point, Component*& top) {
  GameObject& object = node.GetGameObject();
  if (!object.ActiveInHierarchy()) return;
  if (Component* target = PointerTarget(object)) {
    auto* rect = object.GetComponent<RectTransform>();
    if (rect && rect->Contains(point)) top = target;
  }
  for (Transform* child : node.Children()) {
    if (!child->GetGameObject().GetComponent<Canvas>()) RaycastTree(*child, point, top);
  }
}

}  // namespace

UiHit UiPointer::Raycast(Engine& engine, const Vec2& point) {
  std::vector<Canvas*> canvases = engine.GetScene().FindAll<Canvas>();
  std::erase_if(canvases,
                [](Canvas* c) { return !c->IsActiveAndEnabled() || c->renderMode == CanvasRenderMode::WorldSpace; });
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  UiHit hit;
  for (Canvas* canvas : canvases) {
    Component* top = nullptr;
    RaycastTree(canvas->GetTransform(), point, top);
    if (top) hit.element = top;
  }
  if (hit.element) hit.button = OwningButton(hit.element->GetGameObject());
  return hit;
}

bool UiPointer::Click(Engine& engine, const Vec2& point) {
  Button* b = HitTest(engine, point);
  return b && b->Click();
}

}  // namespace engine
