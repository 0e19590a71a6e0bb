#pragma once
/// A floor button: a trigger volume that fires when a collider of the named layer enters it while
/// the button is interactable.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class TriggerButton final : public engine::Component {
 public:
  std::string layer;
  bool interactable = false;
  engine::Event onClick;

  void OnTriggerEnter(engine::Collider& other) override;
  void Reflect(engine::FieldVisitor& v) override;
};
