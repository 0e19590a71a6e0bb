/*
 * Registers the component and hands its alpha to a field visitor by name.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::Reflect(FieldVisitor& v) { v.Field("alpha", alpha); }

}  // namespace engine
