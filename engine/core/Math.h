#pragma once
/// Vector maths shared by the engine and the game: glm types plus the few operations a game
/// engine offers beyond them (tolerant vector equality, look rotations, Euler angles in degrees
/// with Y-X-Z order, clamped slerp, move-towards).
///
/// Conventions: y is up, +z is forward, +x is right (a left-handed world, as the renderer sets up
/// its projection). A rotation by angle a about +y turns (0, 0, 1) into (sin a, 0, cos a).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
/// Two vectors are equal when the squared length of their difference is below this.
inline constexpr float kVectorEqualitySqr = 1e-10f;

inline Quat IdentityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

/// Tolerant equality: |a - b|² < 1e-10.
bool VecEqual(const Vec3& a, const Vec3& b);
bool VecEqual(const Vec2& a, const Vec2& b);

/// Normalises v; a zero vector yields NaN components (callers that care test for zero first).
Vec3 NormalizeOrNaN(const Vec3& v);
/// Normalises v; a vector too short to normalise yields the zero vector.
Vec3 NormalizeOrZero(const Vec3& v);

/// The rotation whose forward (+z) axis points along `forward` and whose up is as close to `up`
/// as possible. A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Rotation-matrix-to-quaternion conversion of the columns (right, up, forward), normalised.
Quat QuatFromColumns(const Vec3& right, const Vec3& up, const Vec3& forward);

/// Euler angles in degrees, applied Z first, then X, then Y (yaw about Y is outermost).
Quat QuatFromEuler(const Vec3& degrees);
/// The inverse of QuatFromEuler: each angle in [0, 360).
Vec3 EulerFromQuat(const Quat& q);

/// Spherical interpolation with t clamped to [0, 1], taking the shorter arc.
Quat SlerpClamped(const Quat& a, const Quat& b, float t);
Vec3 LerpClamped(const Vec3& a, const Vec3& b, float t);
float Clamp01(float v);

/// Angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b);

}  // namespace engine
