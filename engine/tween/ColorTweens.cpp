/*
 * Builds tweens that read and write the colour through a raw pointer, so the colour must stay at
 * its address for as long as the tween can run.
 */
#include "engine/tween/ColorTweens.h"

namespace engine {

Tween DOColor(TweenManager& tweens, const Object& owner, Color& color, const Color& to, float duration) {
  Color* c = &color;
  return tweens.To<Color>(
      owner, [c] { return *c; }, [c](Color v) { *c = v; }, to, duration);
}

Tween DOFade(TweenManager& tweens, const Object& owner, Color& color, float alpha, float duration) {
  Color* c = &color;
  return tweens.To<float>(
      owner, [c] { return c->a; }, [c](float a) { c->a = a; }, alpha, duration);
}

}  // namespace engine
