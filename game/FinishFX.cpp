/*
 * Plays the entrance as a set of delayed tweens. Start first fades the background and lets its
 * completion call RevealAll, which launches the rest at once and staggers it by delays alone.
 * Missing elements are skipped one by one.
 */
#include "FinishFX.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/tween/ColorTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT(FinishFX)

void FinishFX::Reflect(engine::FieldVisitor& v) {
  v.Field("confettiFX", confettiFX);
  v.Field("levelNum", levelNum);
  v.Field("complete", complete);
  v.Field("buildingText", buildingText);
  v.Field("coins", coins);
  v.Field("buildingImage", buildingImage);
  v.Field("rays", rays);
  v.Field("background", background);
  v.Field("buttons", buttons);
}

void FinishFX::Start() {
  // With no background there is no fade to wait for, so the reveal begins at once.
  if (!background) {
    RevealAll();
    return;
  }
  engine::DOFade(GetEngine().Tweens(), *background, background->color, 0.92f, 0.5f)
      .OnComplete(engine::WhileAlive(this, &FinishFX::RevealAll));
}

void FinishFX::RevealAll() {
  engine::TweenManager& tweens = GetEngine().Tweens();
  auto fade = [&](engine::Graphic* g, float alpha, float delay) {
    if (g) engine::DOFade(tweens, *g, g->color, alpha, 0.5f).SetDelay(delay);
  };
  auto pulse = [&](engine::Component* c, float scale, float delay) {
    // Two yoyo loops go out and back, 0.15 s each, so the element ends at its starting scale after
    // 0.3 s. A scale below 1, as for the building image, makes it dip.
    if (c) DOScale(tweens, c->GetTransform(), scale, 0.15f).SetLoops(2, engine::LoopType::Yoyo).SetDelay(delay);
  };
  if (confettiFX) confettiFX->SetActive(true);
  fade(levelNum.Get(), 1.0f, 0.15f);
  fade(complete.Get(), 1.0f, 0.15f);
  fade(rays.Get(), 0.75f, 0.35f);
  fade(buildingImage.Get(), 1.0f, 0.35f);
  fade(buildingText.Get(), 1.0f, 0.25f);
  pulse(levelNum.Get(), 1.3f, 0.15f);
  pulse(complete.Get(), 1.3f, 0.15f);
  pulse(buildingText.Get(), 1.3f, 0.25f);
  pulse(buildingImage.Get(), 0.8f, 0.35f);
  if (coins) DOScale(tweens, coins->GetTransform(), 1.0f, 0.15f).SetEase(engine::Ease::OutBack).SetDelay(0.4f);
  // The buttons settle 0.75 s after the reveal begins; the fades delayed by 0.35 s end last, at
  // 0.85 s.
  if (buttons) DOLocalMoveY(tweens, buttons->GetTransform(), 0.0f, 0.3f).SetEase(engine::Ease::OutBack).SetDelay(0.45f);
}
