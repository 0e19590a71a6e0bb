#include "Source/Extensions_And_Helpers/RandomHelpers.h"

#include <chrono>

namespace Source::Extensions_And_Helpers {

std::mt19937& RandomHelpers::rng() {
  static std::mt19937 generator(
      static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return generator;
}

int RandomHelpers::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(rng());
}

float RandomHelpers::Range(float min, float max) {
  double u = std::generate_canonical<double, 53>(rng());
  float span = max - min;
  return static_cast<float>(static_cast<double>(min) + u * static_cast<double>(span));
}

}  // namespace Source::Extensions_And_Helpers
