#pragma once
/// The engine's random source: one generator per engine, seedable for reproducible runs. Everything
/// random in a run draws from it, so one seed and the same inputs give the same run.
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
  /// Uniform double in [0, 1), 1 excluded (53 random bits).
  double Unit();

 private:
  std::mt19937_64 _gen;
};

}  // namespace engine
