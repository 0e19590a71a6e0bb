/*
 * Draws integers directly from the engine's generator and builds floats from a single unit draw.
 */
#include "Source/Extensions_And_Helpers/RandomHelpers.h"

namespace Source::Extensions_And_Helpers {

int RandomHelpers::Range(engine::Random& random, int min, int max) { return random.Range(min, max); }

float RandomHelpers::Range(engine::Random& random, float min, float max) {
  // With min 2 and max 6, u = 0.25 gives 3.
  const double u = random.Unit();
  const float span = max - min;
  return static_cast<float>(static_cast<double>(min) + u * static_cast<double>(span));
}

}  // namespace Source::Extensions_And_Helpers
