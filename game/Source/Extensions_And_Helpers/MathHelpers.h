#pragma once
/// Linear range mapping, also with reversed ranges: Map(d, 2r, r, 1, 0) is 1 at 2r and 0 at r.

#include <algorithm>

namespace Source::Extensions_And_Helpers {

struct MathHelpers {
  /// (value - oldMin) * (newMax - newMin) / (oldMax - oldMin) + newMin, not clamped.
  static float Map(float value, float oldMin, float oldMax, float newMin, float newMax) {
    return (value - oldMin) * (newMax - newMin) / (oldMax - oldMin) + newMin;
  }
  /// Map, clamped between newMin and newMax (whichever is smaller first).
  static float ClampedMap(float value, float oldMin, float oldMax, float newMin, float newMax) {
    float v = Map(value, oldMin, oldMax, newMin, newMax);
    return std::clamp(v, std::min(newMin, newMax), std::max(newMin, newMax));
  }
};

}  // namespace Source::Extensions_And_Helpers
