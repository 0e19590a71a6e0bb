/*
 * Turns a physics trigger entry into a click by comparing the entering object's layer name with
 * the configured one. Nothing latches: each later matching entry fires again.
 */
#include "TriggerButton.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

ENGINE_REGISTER_COMPONENT(TriggerButton)

void TriggerButton::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject().LayerName() == layer && interactable) onClick.Invoke();
}

void TriggerButton::Reflect(engine::FieldVisitor& v) {
  v.Field("layer", layer);
  v.Field("interactable", interactable);
  v.Field("onClick", onClick);
}
