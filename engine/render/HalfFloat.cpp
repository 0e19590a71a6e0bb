#include "engine/render/HalfFloat.h"

#include <glm/gtc/packing.hpp>

#include <cstdint>

#include "engine/core/BitCast.h"

namespace engine {

uint16_t FloatToHalf(float value) {
  uint32_t f = BitCast<uint32_t>(value);
  const uint32_t sign = f & 0x80000000u;
  f ^= sign;
  uint32_t h;
  if (f >= 0x47800000u) {
    h = f > 0x7F800000u ? 0x7E00u : 0x7C00u;
  } else if (f < 0x38800000u) {
    // Too small for a normal half: adding 0.5 lines the bits up and lets the adder round them.
    h = BitCast<uint32_t>(BitCast<float>(f) + 0.5f) - 0x3F000000u;
  } else {
    const uint32_t odd = (f >> 13) & 1u;
    f += 0xC8000FFFu;  // rebias the exponent, add just under half a step
    f += odd;          // ... and the last bit, so ties go to even
    h = f >> 13;
  }
  return static_cast<uint16_t>(h | (sign >> 16));
}

float HalfToFloat(uint16_t half) { return glm::unpackHalf1x16(half); }

}  // namespace engine
