/*
 * Runs an endless yoyo fade on the glow sprite between OnEnable, which starts the tween, and
 * OnDisable, which ends it.
 */
#include "PulseFinish.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/tween/ColorTweens.h"

ENGINE_REGISTER_COMPONENT(PulseFinish)

void PulseFinish::Reflect(engine::FieldVisitor& v) { v.Field("glow", glow); }

void PulseFinish::OnEnable() {
  if (!glow) return;
  myTween = engine::DOFade(GetEngine().Tweens(), *glow, glow->color, 0.85f, 0.6f)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetEase(engine::Ease::InOutSine);
}

void PulseFinish::OnDisable() {
  // A tween that loops for ever has no end, so the loop count is replaced before Complete.
  myTween.SetLoops(0, engine::LoopType::Yoyo);
  myTween.Complete();
  myTween.Kill();
}
