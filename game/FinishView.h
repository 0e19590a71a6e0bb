#pragma once
/// The level's finish: a car with a price label and a floor button. Inactive until every task is
/// done; then the leader steps on the button, walks to the car and rides away.

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}
namespace Source::Controllers {
class PlayerController;
}
class TriggerButton;

class FinishView final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> activeView;
  engine::Ref<TriggerButton> button;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::GameObject> coinImage;
  engine::Ref<engine::GameObject> carBuyAnchor;
  engine::Ref<engine::GameObject> carRideAnchor;
  engine::Ref<engine::GameObject> carParent;
  engine::Ref<engine::GameObject> carRideTarget;
  engine::Event onClick;
  engine::Event onRideComplete;
  engine::Ref<engine::GameObject> _car;
  engine::Ref<Source::Controllers::PlayerController> _playerController;
  engine::Sequence animationSequence;
  bool isEnabled = false;

  /// Places the car at its waiting anchor and shows the price ("{0}$", hidden at 0). Nothing is
  /// charged when the car is taken.
  void Setup(const engine::TemplateRef<engine::GameObject>& car, int price,
             Source::Controllers::PlayerController* playerController);
  void SetActive(bool value);
  /// Puts the car at the ride anchor and walks the leader to it.
  void Ride();
  /// Drives the car to the ride target in 2 s (ease in cubic), then raises onRideComplete.
  void AnimateCarRide();

  void Start() override;
  void Reflect(engine::FieldVisitor& v) override;
};
