/*
 * Each function wraps one transform property in a getter and a setter and hands them to the tween
 * manager with the transform's object as owner. The lambdas hold a raw pointer to the transform.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/GameObject.h"

namespace engine {

Tween DOScale(TweenManager& tweens, Transform& target, float uniformScale, float duration) {
  return DOScale(tweens, target, Vec3(uniformScale), duration);
}

Tween DOScale(TweenManager& tweens, Transform& target, const Vec3& scale, float duration) {
  Transform* t = &target;
  return tweens.To<Vec3>(
      target.GetGameObject(), [t] { return t->LocalScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, scale, duration);
}

Tween DOMove(TweenManager& tweens, Transform& target, const Vec3& position, float duration, bool snapping) {
  Transform* t = &target;
  Tween tween = tweens.To<Vec3>(
      target.GetGameObject(), [t] { return t->Position(); }, [t](Vec3 v) { t->SetPosition(v); }, position, duration);
  // The fluent handle has no setter for snapping, so it is set on the core; the cast relies on
  // To<Vec3> having made a ValueTween<Vec3>.
  static_cast<ValueTween<Vec3>&>(*tween.Core()).snapping = snapping;
  return tween;
}

Tween DOLocalMove(TweenManager& tweens, Transform& target, const Vec3& position, float duration) {
  Transform* t = &target;
  return tweens.To<Vec3>(
      target.GetGameObject(), [t] { return t->LocalPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, position,
      duration);
}

Tween DOLocalMoveAxis(TweenManager& tweens, Transform& target, int axis, float value, float duration) {
  Transform* t = &target;
  return tweens.To<float>(
      target.GetGameObject(), [t, axis] { return t->LocalPosition()[axis]; },
      [t, axis](float v) {
        // The position is read afresh on each step, so tweens of y and z can run together without
        // undoing each other.
        Vec3 p = t->LocalPosition();
        p[axis] = v;
        t->SetLocalPosition(p);
      },
      value, duration);
}

}  // namespace engine
