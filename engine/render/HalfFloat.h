#pragma once
/// 32-bit floats to 16-bit floats and back. The conversion rounds to nearest, ties to even, with
/// overflow to infinity and NaN kept NaN — the same steps as the bakers' GLSL kernel takes, so the
/// CPU and GPU write identical half floats (GPUs may otherwise round towards zero when a kernel
/// stores floats into a half-float image).

#include <cstdint>

namespace engine {

uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);

/// The same conversion in GLSL (needs #version 430 or ES 3.10): `uint FloatToHalf(float)`.
inline constexpr const char* kGlslFloatToHalf = R"GLSL(
uint FloatToHalf(float value) {
  uint f = floatBitsToUint(value);
  uint sign = f & 0x80000000u;
  f ^= sign;
  uint h;
  if (f >= 0x47800000u) {
    h = f > 0x7F800000u ? 0x7E00u : 0x7C00u;
  } else if (f < 0x38800000u) {
    // Too small for a normal half: adding 0.5 lines the bits up and lets the adder round them.
    h = floatBitsToUint(uintBitsToFloat(f) + 0.5) - 0x3F000000u;
  } else {
    uint odd = (f >> 13) & 1u;
    f += 0xC8000FFFu;  // rebias the exponent, add just under half a step
    f += odd;          // ... and the last bit, so ties go to even
    h = f >> 13;
  }
  return h | (sign >> 16);
}
)GLSL";

}  // namespace engine
