/*
 * Blends colours and converts them to 8 bits per channel.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  // t is not clamped: 2 lands as far beyond b as b is from a.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color32 Color::ToColor32() const {
  // Clamping comes first because the cast would wrap values above 255; 0.5 becomes 127.5 and
  // rounds to 128.
  auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {to8(r), to8(g), to8(b), to8(a)};
}

}  // namespace engine
