#include "ItemPulse.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TransformTweens.h"

ENGINE_REGISTER_COMPONENT(ItemPulse)

void ItemPulse::Reflect(engine::FieldVisitor& v) { v.Field("toScale", toScale); }

void ItemPulse::OnEnable() {
  myTween = engine::DOScale(GetEngine().Tweens(), GetTransform(), toScale, 0.45f)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetEase(engine::Ease::InOutSine);
}

void ItemPulse::OnDisable() {
  // One loop left, completed: the swing jumps to its end value before the tween goes away.
  myTween.SetLoops(0, engine::LoopType::Yoyo);
  myTween.Complete();
  myTween.Kill();
}
