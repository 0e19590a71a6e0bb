#pragma once
/// The game's random picks and ranges. They draw from the engine's one generator (passed in), so
/// that seeding the engine reproduces every draw of a run.

#include <iterator>
#include <map>
#include <vector>

#include "engine/core/Random.h"

namespace Source::Extensions_And_Helpers {

class RandomHelpers {
 public:
  /// Uniform in [min, max); min when max <= min.
  static int Range(engine::Random& random, int min, int max);
  static int Range(engine::Random& random, int max) { return Range(random, 0, max); }
  /// min + u * (max - min), u uniform in [0, 1); the difference in float, the rest in double.
  static float Range(engine::Random& random, float min, float max);
  static float Range(engine::Random& random, float max) { return Range(random, 0.0f, max); }
  static bool Boolean(engine::Random& random) { return Range(random, 0, 2) == 1; }

  /// An element drawn uniformly; the list must not be empty.
  template <class T>
  static const T& RandomElement(engine::Random& random, const std::vector<T>& list) {
    return list[static_cast<size_t>(Range(random, static_cast<int>(list.size())))];
  }
  /// The value of an entry drawn uniformly, by position in the map's order; the map must not be empty.
  template <class K, class V>
  static const V& RandomElement(engine::Random& random, const std::map<K, V>& dictionary) {
    auto it = dictionary.begin();
    std::advance(it, Range(random, static_cast<int>(dictionary.size())));
    return it->second;
  }
};

}  // namespace Source::Extensions_And_Helpers
