#pragma once
/// A clickable UI element. Clicks are ignored while it is not interactable or not live.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Button final : public Component {
 public:
  bool interactable = true;
  Event onClick;

  /// A pointer click: raises onClick when interactable and live. Returns whether it was raised.
  bool Click();

  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
