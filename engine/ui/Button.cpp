/*
 * Turns a click into events and picks the image and tint for a button's look. Click and StateColor
 * both test interactable first. A disabled button therefore raises nothing and shows no pointer or
 * focus state.
 */
#include "engine/ui/Button.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button)

bool Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return false;
  onClick.Invoke();
  GetGameObject().GetScene().Service<AnyButtonClicked>().event.Invoke();
  return true;
}

Image* Button::TargetImage() const {
  // Tests IsSet rather than the pointer, so a reference whose image is gone gives null instead of
  // falling back to this object's Image.
  if (targetGraphic.IsSet()) return targetGraphic.Get();
  return GetGameObject().GetComponent<Image>();
}

const Color& Button::StateColor() const {
  if (!interactable) return disabledColor;
  if (_pressed) return pressedColor;
  if (_hovered || _focused) return highlightedColor;
  return normalColor;
}

void Button::Reflect(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("onClick", onClick);
  v.Field("normalColor", normalColor);
  v.Field("highlightedColor", highlightedColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
  v.Field("targetGraphic", targetGraphic);
  v.Method("Click", [this] { Click(); });
}

}  // namespace engine
