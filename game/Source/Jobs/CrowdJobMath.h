#pragma once
/// Small pieces shared by the crowd jobs, written once so that every version of a job does the
/// same floating-point operations in the same order.

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"

namespace Source::Jobs {

/// One step of a 32-bit xorshift generator (shifts 13 left, 17 right, 5 left).
inline uint32_t XorShift(uint32_t s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

/// A fraction in [0, 1) from a xorshift state: the top 23 bits over 2^23.
inline float Fraction(uint32_t s) { return static_cast<float>(s >> 9) / 8388608.0f; }

/// The fixed per-record fraction: one xorshift step from index + 1.
inline float Rho(int index) { return Fraction(XorShift(static_cast<uint32_t>(index) + 1u)); }

/// A horizontal offset of `length` in the direction of the angle 2π × fraction: the angle formed
/// in 32-bit float, its sine and cosine taken in double and rounded back.
inline engine::Vec3 JitterOffset(float fraction, float length) {
  float theta = fraction * 3.1415927f * 2.0f;
  float c = static_cast<float>(std::cos(static_cast<double>(theta)));
  float s = static_cast<float>(std::sin(static_cast<double>(theta)));
  float len = std::sqrt(c * c + s * s);
  return engine::Vec3(c, 0.0f, s) * length / len;
}

inline float Distance(const engine::Vec3& a, const engine::Vec3& b) { return glm::length(a - b); }

/// v divided by its length; NaN on every axis when that length is zero, also when it is zero only
/// because the squares underflowed (a vector of 1e-30 would otherwise divide to infinity). The NaN
/// then takes the record out of play through its position's guard.
inline engine::Vec3 DirectionOrNaN(const engine::Vec3& v) {
  const float len = glm::length(v);
  if (len == 0.0f) return engine::Vec3(std::numeric_limits<float>::quiet_NaN());
  return v / len;
}

/// True when every axis is a finite number.
inline bool Finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace Source::Jobs
