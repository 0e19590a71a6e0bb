#include "engine/ui/Button.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button)

bool Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

void Button::Reflect(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("onClick", onClick);
  v.Method("Click", [this] { Click(); });
}

}  // namespace engine
