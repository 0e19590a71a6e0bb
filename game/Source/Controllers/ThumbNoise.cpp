#include "Source/Controllers/ThumbNoise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Random.h"

namespace Source::Controllers {

namespace {
/// A standard normal draw (Box-Muller over two uniform draws).
float Normal(engine::Random& random) {
  const double u = std::max(random.Unit(), 1e-12);
  const double v = random.Unit();
  return static_cast<float>(std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v));
}

/// One step of a mean-reverting walk round 0 whose spread settles at `spread`.
float Drift(float value, float spread, float driftSeconds, float seconds, engine::Random& random) {
  const float keep = std::exp(-seconds / driftSeconds);
  return value * keep + spread * std::sqrt(1.0f - keep * keep) * Normal(random);
}
}  // namespace

void ThumbNoise::Advance(engine::Random& random, float seconds) {
  if (seconds <= 0.0f) return;
  _angle = std::clamp(Drift(_angle, kAngleSpread, kAngleDrift, seconds, random), -kMostAngle, kMostAngle);
  _deflection = std::clamp(Drift(_deflection, kDeflectionSpread, kDeflectionDrift, seconds, random),
                           kLeastDeflection - kDeflection, kMostDeflection - kDeflection);
}

}  // namespace Source::Controllers
