#include "Source/Controllers/PatientTapper.h"

#include "Source/Controllers/ETutorialState.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PilotFinger.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/UI/WinScreenView.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Source::Controllers {

namespace {
/// A number that changes whenever anything of the screen under `object` moves, grows or fades.
double Fingerprint(const engine::GameObject& object) {
  double sum = 0.0;
  int index = 1;
  if (auto* rect = object.GetComponent<engine::RectTransform>()) {
    const engine::ScreenRect r = rect->Rect();
    sum += index * (r.x + 3.0 * r.y + 7.0 * r.width + 11.0 * r.height);
  }
  if (auto* graphic = object.GetComponent<engine::Graphic>()) sum += index * 1000.0 * graphic->color.a;
  for (engine::Transform* child : object.GetTransform().Children()) {
    ++index;
    if (child->GetGameObject().ActiveInHierarchy()) sum += index * Fingerprint(child->GetGameObject());
  }
  return sum;
}
}  // namespace

void PatientTapper::LookAt(Look& look, const engine::GameObject& object, double now, double waitMin, double waitMax) {
  if (look.object == object.InstanceId()) return;
  look = Look{};
  look.object = object.InstanceId();
  look.since = look.stillSince = now;
  look.wait = waitMin + (waitMax - waitMin) * _engine.GetRandom().Unit();
  look.reaction = kReactionMin + (kReactionMax - kReactionMin) * _engine.GetRandom().Unit();
}

bool PatientTapper::WinScreen(PilotFinger& finger, double now) {
  UI::WinScreenView* screen = nullptr;
  for (UI::WinScreenView* s : _engine.GetScene().FindAll<UI::WinScreenView>()) screen = s;
  if (!screen) {
    _win = Look{};
    return false;
  }
  const engine::GameObject& object = screen->GetGameObject();
  LookAt(_win, object, now, kWinLookMin, kWinLookMax);
  const double fingerprint = Fingerprint(object);
  if (fingerprint != _win.fingerprint) {
    _win.fingerprint = fingerprint;
    _win.stillSince = now;
  }
  // The entrance has played once nothing has moved for a while; then the player looks a moment more.
  if (now - _win.stillSince >= kSettledSeconds + _win.wait && finger.Tap(screen->continueButton.Get())) {
    _win = Look{};
  }
  return true;
}

bool PatientTapper::TutorialCard(PilotFinger& finger, double now) {
  GameController* game = GameController::Instance(_engine);
  TutorialController* tutorial = game ? game->tutorialController.Get() : nullptr;
  if (!tutorial || !tutorial->tutorialParent || !tutorial->tutorialParent->ActiveInHierarchy()) {
    _card = Look{};
    return false;
  }
  // The card on screen.
  const engine::GameObject* card = nullptr;
  for (int s = 0; s <= static_cast<int>(ETutorialState::COLLECT_MONEY_TO_COMPLETE); ++s) {
    const engine::GameObject* panel = tutorial->PanelOf(static_cast<ETutorialState>(s));
    if (panel && panel->ActiveInHierarchy()) card = panel;
  }
  if (!card) {
    _card = Look{};
    return false;
  }
  LookAt(_card, *card, now, kReadMin, kReadMax);
  // A card that waits for a tap carries a "tap to continue" hint, shown once it may be tapped away.
  bool waits = false, hint = false;
  for (const auto& h : tutorial->tapToContinueTexts) {
    if (!h || h->GetTransform().Parent() != &card->GetTransform()) continue;
    waits = true;
    hint = hint || h->ActiveInHierarchy();
  }
  if (!hint) {
    _card.hintSince = -1.0;
    return waits;
  }
  if (_card.hintSince < 0.0) _card.hintSince = now;
  if (now - _card.since >= _card.wait && now - _card.hintSince >= _card.reaction) {
    // The tap continues the card; a card that follows on the same overlay is a new look.
    if (finger.Tap(tutorial->tapToContinueButton.Get())) _card = Look{};
  }
  return true;
}

bool PatientTapper::Update(PilotFinger& finger) {
  const double now = _engine.GetTime().RealTime();
  if (WinScreen(finger, now)) return true;
  return TutorialCard(finger, now);
}

}  // namespace Source::Controllers
