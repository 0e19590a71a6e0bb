#pragma once
/// Colours: four 32-bit floats (red, green, blue, alpha) and the 8-bit form used by UI and text.

#include <cstdint>

namespace engine {

struct Color32;

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  static Color Lerp(const Color& a, const Color& b, float t);
  Color32 ToColor32() const;

  bool operator==(const Color&) const = default;
};

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  bool operator==(const Color32&) const = default;
};

}  // namespace engine
