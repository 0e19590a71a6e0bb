/*
 * Runs the message as one tween sequence: grow, stand, shrink, then a callback that hides it. Tell
 * and that callback both go through Hide, which resets the state they share: the sequence, the
 * object's scale and the canvas. Awake has to record the full scale before either runs, since both
 * write it back to the transform.
 */
#include "Source/UI/TradeDropMessage.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::TradeDropMessage, "TradeDropMessage")

namespace Source::UI {

using Source::Enums::EWorkerTypes;

namespace {

// The pop-up's steps, in seconds, and the size it grows from.
constexpr float kGrowSeconds = 0.25f;
constexpr float kShrinkSeconds = 0.2f;
constexpr float kStartScale = 0.6f;

}  // namespace

void TradeDropMessage::Reflect(engine::FieldVisitor& v) {
  v.Field("label", label);
  v.Field("canvas", canvas);
  v.Field("showSeconds", showSeconds);
}

std::string TradeDropMessage::TextFor(EWorkerTypes dropped, bool workersWentIn) {
  if (!workersWentIn) return "Job done!";
  switch (dropped) {
    case EWorkerTypes::BUILDER: return "Builders at work!";
    case EWorkerTypes::COOK: return "Cooks at work!";
    case EWorkerTypes::MEDIC: return "Medics at work!";
    case EWorkerTypes::FARMER: return "Farmers at work!";
    case EWorkerTypes::NONE: break;
  }
  // Reached by NONE and by a value outside the enum, so the label never gets an empty text.
  return "Job done!";
}

void TradeDropMessage::Awake() {
  _fullScale = GetTransform().LocalScale();
  if (canvas) canvas->SetEnabled(false);
}

bool TradeDropMessage::IsShowing() const { return canvas && canvas->Enabled(); }

void TradeDropMessage::Hide() {
  _sequence.Kill(false);
  GetTransform().SetLocalScale(_fullScale);
  if (canvas) canvas->SetEnabled(false);
}

void TradeDropMessage::Tell(EWorkerTypes dropped, bool workersWentIn) {
  // Ends a sequence still running, whose callback would otherwise hide the new message early.
  Hide();
  if (label) label->SetText(TextFor(dropped, workersWentIn));
  if (canvas) canvas->SetEnabled(true);
  engine::Transform& t = GetTransform();
  t.SetLocalScale(_fullScale * kStartScale);
  engine::TweenManager& tweens = GetEngine().Tweens();
  _sequence = tweens.CreateSequence();
  _sequence.Append(engine::DOScale(tweens, t, _fullScale, kGrowSeconds).SetEase(engine::Ease::OutBack));
  _sequence.AppendInterval(showSeconds);
  _sequence.Append(engine::DOScale(tweens, t, _fullScale * 0.0f, kShrinkSeconds).SetEase(engine::Ease::InBack));
  // With the default showSeconds this runs after 0.25 + 1.6 + 0.2 = 2.05 s. The Ref is checked
  // because the component may be gone by then.
  _sequence.AppendCallback([self = engine::Ref<TradeDropMessage>(this)] {
    if (TradeDropMessage* m = self.Get()) m->Hide();
  });
}

}  // namespace Source::UI
