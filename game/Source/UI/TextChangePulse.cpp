/*
 * Polls the label's text each frame and keeps one pending flag, so several changes during a pulse
 * lead to a single replay.
 */
#include "Source/UI/TextChangePulse.h"

#include "TextPulse.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::TextChangePulse, "TextChangePulse")

namespace Source::UI {

namespace {
// TextPulse swells for 0.15 s and comes back for 0.15 s.
constexpr float kPulseSeconds = 0.3f;
}  // namespace

void TextChangePulse::Reflect(engine::FieldVisitor& v) { v.Field("pulse", pulse); }

void TextChangePulse::LateUpdate() {
  if (!pulse || !pulse->progressText) return;
  _sincePulse += GetEngine().GetTime().DeltaTime();
  const std::string& now = pulse->progressText->text;
  if (!_seen) {
    _seen = true;
    _shown = now;
    return;
  }
  if (now != _shown) {
    _shown = now;
    _pending = true;
  }
  // The timer starts at 1e9, so the first change plays at once; one 0.1 s into a pulse waits until
  // 0.3 s have passed.
  if (_pending && _sincePulse >= kPulseSeconds) {
    _pending = false;
    _sincePulse = 0.0f;
    pulse->PlayPulse();
  }
}

}  // namespace Source::UI
