/*
 * Shows a count as text and draws attention to each change. SetProgress starts a pulse and then
 * writes the label, and PlayPulse can also be called alone through reflection. Every pulse begins
 * with KillFX, so pulses replace one another instead of overlapping.
 */
#include "Source/UI/WorkersProgress.h"

#include <fmt/format.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/ColorTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::WorkersProgress, "WorkersProgress")

namespace Source::UI {

void WorkersProgress::Reflect(engine::FieldVisitor& v) {
  v.Field("progressText", progressText);
  v.Field("colorTo", colorTo);
  v.Field("particles", particles);
  v.Method("PlayPulse", [this] { PlayPulse(); });
}

void WorkersProgress::SetProgress(int current, int target, engine::Color32 color) {
  PlayPulse();
  if (!progressText) return;
  progressText->SetText(fmt::format("{0}/{1}", current, target));
  progressText->color = color.ToColor();
}

void WorkersProgress::PlayPulse() {
  KillFX();
  if (particles) particles->Play();
  if (!progressText) return;
  engine::Text& text = *progressText.Get();
  engine::TweenManager& tweens = GetEngine().Tweens();
  // Two yoyo loops are one way out and one way back, 0.15 s in total. The scale tween is tagged
  // with the game object and the colour tween with the text; KillFX must kill by the same two ids.
  engine::DOScale(tweens, text.GetTransform(), 1.3f, 0.075f)
      .SetLoops(2, engine::LoopType::Yoyo)
      .SetId(&text.GetGameObject());
  engine::DOColor(tweens, text, text.color, colorTo, 0.075f).SetLoops(2, engine::LoopType::Yoyo).SetId(&text);
}

void WorkersProgress::KillFX() {
  if (particles) particles->Stop();
  if (!progressText) return;
  engine::TweenManager& tweens = GetEngine().Tweens();
  // Passing false kills the tweens without jumping them to their end values.
  tweens.Kill(progressText.Get(), false);
  tweens.Kill(&progressText->GetGameObject(), false);
}

// The tweens belong to the engine's manager, not to this component, so they would otherwise keep
// running after it is gone.
void WorkersProgress::OnDestroy() { KillFX(); }

}  // namespace Source::UI
