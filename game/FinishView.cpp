/*
 * Runs the finish in steps that other code sets off through events. Setup puts a new car in place
 * and remembers the leader, SetActive opens or closes the button, and a press is passed on as
 * onClick. Ride then sends the leader to the car, his arrival starts AnimateCarRide, and the end
 * of the drive raises onRideComplete. The car and the leader stored by Setup are shared by the
 * later steps, so Setup has to come before Ride.
 */
#include "FinishView.h"

#include <fmt/format.h>

#include "Source/Controllers/PlayerController.h"
#include "Source/Feedback/GameFeedback.h"
#include "TriggerButton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT(FinishView)

void FinishView::Reflect(engine::FieldVisitor& v) {
  v.Field("activeView", activeView);
  v.Field("button", button);
  v.Field("priceText", priceText);
  v.Field("coinImage", coinImage);
  v.Field("carBuyAnchor", carBuyAnchor);
  v.Field("carRideAnchor", carRideAnchor);
  v.Field("carParent", carParent);
  v.Field("carRideTarget", carRideTarget);
}

void FinishView::Start() {
  if (button) {
    // Clears whatever was attached to the button before, so one press raises onClick once.
    button->onClick.RemoveAllListeners();
    engine::Ref<FinishView> self(this);
    button->onClick.AddListener([self] {
      // The handle is checked at the press, as the button may outlive this view.
      if (self) self->onClick.Invoke();
    });
  }
  // Closes the view whatever state its objects were loaded in.
  SetActive(false);
}

void FinishView::SetActive(bool value) {
  // The button, the visible part and isEnabled change together here; setting one of them elsewhere
  // would let them disagree.
  if (button) button->interactable = value;
  if (activeView) activeView->SetActive(value);
  isEnabled = value;
}

void FinishView::Setup(const engine::TemplateRef<engine::GameObject>& car, int price,
                       Source::Controllers::PlayerController* playerController) {
  engine::Scene& scene = GetEngine().GetScene();
  if (carParent) {
    // Clears everything under the parent, not just the last car, so a repeated Setup does not pile
    // up cars.
    for (engine::Transform* child : carParent->GetTransform().Children()) scene.Destroy(child->GetGameObject());
  }
  _car.Reset();
  if (car && carParent) {
    engine::GameObject& instance = GetEngine().Instantiate(*car.Get(), &carParent->GetTransform());
    // Without a buy anchor the car stays where it was instantiated.
    if (carBuyAnchor) {
      instance.GetTransform().SetPositionAndRotation(carBuyAnchor->GetTransform().Position(),
                                                     carBuyAnchor->GetTransform().Rotation());
    }
    _car = engine::Ref<engine::GameObject>(instance);
  }
  if (priceText) {
    priceText->SetText(fmt::format("{0}$", price));
    // The label and the coin follow the same rule: 250 shows "250$" with the coin, 0 hides both.
    priceText->GetGameObject().SetActive(price != 0);
  }
  if (coinImage) coinImage->SetActive(price != 0);
  _playerController = engine::Ref<Source::Controllers::PlayerController>(playerController);
}

void FinishView::Ride() {
  if (_car && carRideAnchor) {
    _car->GetTransform().SetPositionAndRotation(carRideAnchor->GetTransform().Position(),
                                                carRideAnchor->GetTransform().Rotation());
  }
  // Without a leader or an anchor nobody walks, so the drive does not start from here either.
  if (!_playerController || !carRideAnchor) return;
  _playerController->GoTo(carRideAnchor->GetTransform().Position());
  // Drops the listener of an earlier Ride, so one arrival starts one drive. It removes anyone
  // else's listeners on this event as well.
  _playerController->onGotoComplete.RemoveAllListeners();
  _playerController->onGotoComplete.AddListener(engine::WhileAlive(this, &FinishView::AnimateCarRide));
}

void FinishView::AnimateCarRide() {
  animationSequence.Kill(false);
  // With no car or no target the method ends here and onRideComplete is not raised.
  if (!_car || !carRideTarget) return;
  Source::Feedback::GameFeedback::Of(GetEngine()).Play(Source::Feedback::EFeedbackEvent::CAR_HORN);
  engine::TweenManager& tweens = GetEngine().Tweens();
  animationSequence = tweens.CreateSequence();
  engine::Ref<FinishView> self(this);
  // Weak: the sequence owns this callback, and a strong handle here would keep it alive for ever.
  std::weak_ptr<engine::TweenCore> sequence = animationSequence.Core();
  animationSequence.Append(engine::DOMove(tweens, _car->GetTransform(), carRideTarget->GetTransform().Position(), 2.0f)
                               .SetEase(engine::Ease::InCubic)
                               .OnComplete([self, sequence] {
                                 // The sequence is ended before the event goes out, so a listener
                                 // can already start another one. Each handle is checked by
                                 // itself, as the view or the sequence may be gone by then.
                                 if (auto s = sequence.lock()) s->Kill(false);
                                 if (self) self->onRideComplete.Invoke();
                               }));
  animationSequence.Play();
}
