/*
 * Finds the scale factor that applies to a UI element and lists the canvas's fields for a visitor.
 */
#include "engine/ui/Canvas.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas)

void Canvas::Reflect(FieldVisitor& v) {
  v.Field("renderMode", renderMode);
  v.Field("worldCamera", worldCamera);
  v.Field("sortingOrder", sortingOrder);
}

float Canvas::ScaleFactorOf(const Transform& element) {
  // Starts at the element itself and stops at the nearest canvas, so a nested canvas hides the
  // outer ones.
  for (const Transform* t = &element; t; t = t->Parent()) {
    if (const Canvas* c = t->GetGameObject().GetComponent<Canvas>())
      return c->renderMode == CanvasRenderMode::WorldSpace ? 1.0f : c->scaleFactor;
  }
  return 1.0f;
}

}  // namespace engine
