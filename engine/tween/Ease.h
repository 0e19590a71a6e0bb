#pragma once
/// Easing curves (Robert Penner's set). Each maps t in [0, 1] to the eased fraction, 0 → 0 and
/// 1 → 1; Back and Elastic overshoot in between. Tweens without an ease use kDefaultEase.

namespace engine {

// The curves in families of three, one family a line.
// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

inline constexpr Ease kDefaultEase = Ease::OutQuad;

float EvaluateEase(Ease ease, float t);

}  // namespace engine
