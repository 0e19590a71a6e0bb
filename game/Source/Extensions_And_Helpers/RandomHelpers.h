#pragma once
/// The game's shared random generator (seeded from the clock on first use; tests and benchmarks
/// seed it) and random picks from lists.

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace Source::Extensions_And_Helpers {

class RandomHelpers {
 public:
  static std::mt19937& rng();
  static void Seed(uint32_t seed) { rng().seed(seed); }

  /// Uniform in [min, max); min when max <= min.
  static int Range(int min, int max);
  static int Range(int max) { return Range(0, max); }
  /// min + u * (max - min), u uniform in [0, 1); the difference in float, the rest in double.
  static float Range(float min, float max);
  static float Range(float max) { return Range(0.0f, max); }
  static bool Boolean() { return Range(0, 2) == 1; }

  template <class T>
  static const T& RandomElement(const std::vector<T>& list) {
    return list[static_cast<size_t>(Range(static_cast<int>(list.size())))];
  }
  template <class K, class V>
  static const V& RandomElement(const std::map<K, V>& dictionary) {
    auto it = dictionary.begin();
    std::advance(it, Range(static_cast<int>(dictionary.size())));
    return it->second;
  }
};

}  // namespace Source::Extensions_And_Helpers
