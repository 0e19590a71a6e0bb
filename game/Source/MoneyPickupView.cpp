/*
 * Flies a money label from a world position to the HUD counter and then removes it. Show places
 * the object and builds one tween sequence holding the move, the growth and the counting feedback;
 * the end of the growth starts a separate shrink, whose end destroys the object. The object is
 * inactive from Awake until the sequence's first callback. The callbacks hold a Ref to it and test
 * that before use, since they run long after Show has returned.
 */
#include "Source/MoneyPickupView.h"

#include <fmt/format.h>

#include "Source/Controllers/GameController.h"
#include "Source/Feedback/GameFeedback.h"
#include "Source/UI/CoinFlight.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT_AS(Source::MoneyPickupView, "MoneyPickupView")

namespace Source {

namespace {
constexpr float kGrowScale = 1.25f;
constexpr float kGrowSeconds = 0.25f;
constexpr float kFlightSeconds = 1.0f;
// Counted from the end of the growth: 0.25 + 0.5 + 0.25 seconds brings the scale to zero at about
// 1.0, just as the flight ends.
constexpr float kShrinkDelay = 0.5f;
constexpr float kShrinkSeconds = 0.25f;
}  // namespace

void MoneyPickupView::Reflect(engine::FieldVisitor& v) { v.Field("text", text); }

void MoneyPickupView::Awake() { GetGameObject().SetActive(false); }

void MoneyPickupView::KillTweens() {
  if (_showSequence.IsSet()) _showSequence.Kill(false);
}

void MoneyPickupView::Show(int value, const engine::Vec3& to, std::optional<engine::Vec3> from) {
  // Ends an earlier flight before a new sequence takes its place, so that two sequences don't move
  // the label at once.
  KillTweens();
  auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
  if (!rect) return;
  if (text) text->SetText(fmt::format("+{0}$", value));

  engine::Engine& e = GetEngine();
  const engine::Vec3 start = from ? *from : Controllers::GameController::PlayerPosition(GetEngine());
  engine::Transform& transform = rect->GetTransform();
  if (const engine::Camera* camera = engine::Camera::Main(e)) {
    const engine::Vec3 screen = camera->WorldToScreenPoint(start);
    // Takes x and y from the projected point but z from the target, so the label keeps the
    // counter's depth for the whole flight.
    transform.SetPosition(engine::Vec3(screen.x, screen.y, to.z));
  } else {
    engine::Log::Error(
        "MoneyPickupView: there is no main camera to place the flight's start; it starts at the counter");
    transform.SetPosition(to);
  }
  // The growth starts from the current scale, so zero here makes the label swell from nothing to
  // 1.25.
  transform.SetLocalScale(engine::Vec3(0.0f));

  engine::TweenManager& tweens = e.Tweens();
  _showSequence = tweens.CreateSequence();
  _showSequence.SetLink(GetGameObject());
  engine::Ref<engine::GameObject> self(&GetGameObject());
  _showSequence.InsertCallback(0.0f, [self] {
    if (self) self->SetActive(true);
  });
  _showSequence.Insert(0.0f,
                       engine::DOMove(tweens, transform, to, kFlightSeconds, true).SetEase(engine::Ease::InOutCubic));
  engine::Tween grow = engine::DOScale(tweens, transform, kGrowScale, kGrowSeconds).SetEase(engine::Ease::InCubic);
  // The shrink is its own tween, so that it runs on past the end of the flight's sequence.
  grow.OnComplete([self] {
    if (!self) return;
    engine::DOScale(self->GetEngine().Tweens(), self->GetTransform(), 0.0f, kShrinkSeconds)
        .SetEase(engine::Ease::InCubic)
        .SetDelay(kShrinkDelay)
        .OnComplete([self] {
          if (self) self->GetEngine().GetScene().Destroy(*self);
        });
  });
  _showSequence.Insert(0.0f, grow);
  // The counter takes the money as the label reaches it; a label that carries coins ticks with
  // each coin instead.
  if (!GetGameObject().GetComponent<UI::CoinFlight>()) {
    _showSequence.InsertCallback(kFlightSeconds, [self] {
      if (self) Feedback::GameFeedback::Of(self->GetEngine()).Play(Feedback::EFeedbackEvent::MONEY_COUNTED);
    });
  }
  _showSequence.Play();
}

}  // namespace Source
