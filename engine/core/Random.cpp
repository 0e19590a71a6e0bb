#include "engine/core/Random.h"

#include <chrono>

namespace engine {

Random::Random() { Seed(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count())); }

float Random::Range(float min, float max) {
  // 24 random bits give every float step of [0, 1] with both ends reachable.
  uint32_t bits = static_cast<uint32_t>(_gen() >> 40);
  float u = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
  return min + (max - min) * u;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> dist(min, max - 1);
  return dist(_gen);
}

double Random::Unit() {
  // The top 53 bits, scaled exactly: never 1, which generate_canonical may round up to.
  return static_cast<double>(_gen() >> 11) * 0x1.0p-53;
}

}  // namespace engine
