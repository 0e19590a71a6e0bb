#pragma once
/// Tweens of a colour field (a UI graphic's or a sprite's): the whole colour, or only its alpha
/// with the red, green and blue kept. Linked to `owner`, so they stop when it is destroyed.

#include "engine/core/Color.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Tween DOColor(TweenManager& tweens, const Object& owner, Color& color, const Color& to, float duration);
Tween DOFade(TweenManager& tweens, const Object& owner, Color& color, float alpha, float duration);

}  // namespace engine
