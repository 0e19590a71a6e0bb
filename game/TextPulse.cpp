/*
 * Starts a label's particles, scaling and colour flash together on one call. Both references are
 * optional: without the text just the particles play, and without particles the text still pulses.
 */
#include "TextPulse.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/ColorTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT(TextPulse)

void TextPulse::Reflect(engine::FieldVisitor& v) {
  v.Field("progressText", progressText);
  v.Field("colorTo", colorTo);
  v.Field("particles", particles);
  // Registers the method by name next to the fields, so it can be called through reflection.
  v.Method("PlayPulse", [this] { PlayPulse(); });
}

void TextPulse::PlayPulse() {
  if (particles) particles->Play();
  if (!progressText) return;
  engine::Text& text = *progressText;
  engine::TweenManager& tweens = GetEngine().Tweens();
  // Each tween runs two yoyo loops, so the second loop brings the value back to where it started.
  engine::DOScale(tweens, text.GetTransform(), 1.3f, 0.15f).SetLoops(2, engine::LoopType::Yoyo);
  engine::DOColor(tweens, text, text.color, colorTo, 0.15f).SetLoops(2, engine::LoopType::Yoyo);
}
