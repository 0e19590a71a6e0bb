/*
 * Implements the vector and quaternion helpers on top of glm. LookRotation builds an orthonormal
 * basis and hands it to QuatFromColumns, while QuatFromEuler and EulerFromQuat convert to and from
 * degrees using the same Y-X-Z matrix order. The interpolation helpers share Clamp01, so a factor
 * outside 0 to 1 stops at an end.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

bool VecEqual(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  // Comparing squares avoids a root: 1e-10 corresponds to a distance of 1e-5.
  return glm::dot(d, d) < kVectorEqualitySqr;
}

bool VecEqual(const Vec2& a, const Vec2& b) {
  Vec2 d = a - b;
  return glm::dot(d, d) < kVectorEqualitySqr;
}

Vec3 NormalizeOrNaN(const Vec3& v) {
  float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return v / len;  // 0 / 0 gives NaN on purpose
}

Vec3 NormalizeOrZero(const Vec3& v) {
  float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (len < 1e-5f) return Vec3(0.0f);
  return v / len;
}

Quat QuatFromColumns(const Vec3& right, const Vec3& up, const Vec3& forward) {
  // Standard conversion (Shepperd's method) of the matrix whose columns are right, up, forward.
  float m00 = right.x, m10 = right.y, m20 = right.z;
  float m01 = up.x, m11 = up.y, m21 = up.z;
  float m02 = forward.x, m12 = forward.y, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times a component known to be well away from zero. With a positive
  // trace that is w: the identity has trace 3, so s = 4 and w = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    // Here x is the largest. A half turn about x has m00 = 1 and m11 = m22 = -1, so s = 4, x = 1
    // and w = 0.
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return Quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float fl = glm::length(forward);
  if (fl < 1e-6f) return IdentityQuat();
  Vec3 f = forward / fl;
  Vec3 r = glm::cross(up, f);
  float rl = glm::length(r);
  if (rl < 1e-6f) {
    // Forward parallel to up: pick any perpendicular right axis.
    r = glm::cross(Vec3(1, 0, 0), f);
    // If forward lies along x, that cross product vanishes too, and z serves instead.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    rl = glm::length(r);
  }
  r /= rl;
  // Recomputed from f and r, since the given up need not be perpendicular to forward.
  Vec3 u = glm::cross(f, r);
  return QuatFromColumns(r, u, f);
}

Quat QuatFromEuler(const Vec3& degrees) {
  Quat qx = glm::angleAxis(degrees.x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(degrees.y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(degrees.z * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Vec3 EulerFromQuat(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Matrix of R = Ry * Rx * Rz; m12 = -sin(x).
  Mat3 m = glm::mat3_cast(q);
  // glm is column-major: m[col][row].
  float m12 = m[2][1];
  // Rounding can push the sine just past 1, where asin would give NaN.
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near x = ±90 degrees, y and z turn about the same axis and can't be told apart: (90, 50, 20)
  // comes back as about (90, 30, 0).
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all the remaining turn into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return Vec3(WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Quat SlerpClamped(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  Quat bb = b;
  float cosTheta = glm::dot(a, b);
  // q and -q are the same rotation; flipping one when the dot product is negative takes the
  // shorter arc.
  if (cosTheta < 0.0f) {
    bb = -b;
    cosTheta = -cosTheta;
  }
  // For nearly equal rotations the sine below approaches zero, so a normalised linear blend
  // replaces the division.
  if (cosTheta > 0.9995f) {
    Quat r(glm::mix(a.w, bb.w, t), glm::mix(a.x, bb.x, t), glm::mix(a.y, bb.y, t), glm::mix(a.z, bb.z, t));
    return glm::normalize(r);
  }
  float angle = std::acos(cosTheta);
  float s = std::sin(angle);
  float wa = std::sin((1.0f - t) * angle) / s;
  float wb = std::sin(t * angle) / s;
  return Quat(wa * a.w + wb * bb.w, wa * a.x + wb * bb.x, wa * a.y + wb * bb.y, wa * a.z + wb * bb.z);
}

Vec3 LerpClamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

float AngleBetween(const Quat& a, const Quat& b) {
  // The absolute value treats q and -q alike, and the cap keeps acos in its domain. A quarter turn
  // gives d = 0.7071, so 45 degrees, doubled to 90.
  float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

}  // namespace engine
