/*
 * Registers the canvas component and exposes its render mode, camera and sorting order by name to
 * field visitors.
 */
#include "engine/ui/Canvas.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/render/Camera.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas)

void Canvas::Reflect(FieldVisitor& v) {
  v.Field("renderMode", renderMode);
  v.Field("worldCamera", worldCamera);
  v.Field("sortingOrder", sortingOrder);
}

}  // namespace engine
