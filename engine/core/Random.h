#pragma once
/// The engine's random source: one generator per engine, seedable for reproducible runs.
/// Float ranges include both ends; integer ranges exclude the maximum.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  Random();  // seeded from the clock
  explicit Random(uint64_t seed) { Seed(seed); }
  void Seed(uint64_t seed) { _gen.seed(seed); }

  /// Uniform in [min, max], both included.
  float Range(float min, float max);
  /// Uniform integer in [min, max); min when max <= min.
  int Range(int min, int max);
  /// Uniform in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 _gen;
};

}  // namespace engine
