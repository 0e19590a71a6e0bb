#pragma once
/// Tweens of a transform's scale and position. Each is linked to the transform's object, so it
/// stops when the object is destroyed.

#include "engine/core/Math.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Transform;

Tween DOScale(TweenManager& tweens, Transform& target, float uniformScale, float duration);
Tween DOScale(TweenManager& tweens, Transform& target, const Vec3& scale, float duration);
/// World position; with `snapping` every value is rounded to whole units.
Tween DOMove(TweenManager& tweens, Transform& target, const Vec3& position, float duration, bool snapping = false);
Tween DOLocalMove(TweenManager& tweens, Transform& target, const Vec3& position, float duration);
/// One local axis (0 = x, 1 = y, 2 = z).
Tween DOLocalMoveAxis(TweenManager& tweens, Transform& target, int axis, float value, float duration);
inline Tween DOLocalMoveY(TweenManager& tweens, Transform& target, float y, float duration) {
  return DOLocalMoveAxis(tweens, target, 1, y, duration);
}
inline Tween DOLocalMoveZ(TweenManager& tweens, Transform& target, float z, float duration) {
  return DOLocalMoveAxis(tweens, target, 2, z, duration);
}

}  // namespace engine
