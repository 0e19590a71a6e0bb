/*
 * Checks the transform hierarchy and the rotation and vector helpers used with it. The fixture
 * tests place objects and compare world and local poses before and after parenting; the others
 * call the maths functions directly. Euler angles are in degrees, +z is forward and +y is up.
 * Vectors are compared axis by axis within a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "support/SceneFixture.h"

namespace {

using engine::Quat;
using engine::Vec3;

void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public test::SceneFixture {};

TEST_F(TransformTest, WorldPoseFollowsTheParentChain) {
  auto& parent = Spawn("parent");
  parent.GetTransform().SetPosition(Vec3(10, 0, 0));
  parent.GetTransform().SetRotation(engine::QuatFromEuler(Vec3(0, 90, 0)));
  parent.GetTransform().SetLocalScale(Vec3(2));
  auto& child = Spawn("child", &parent);
  child.GetTransform().SetLocalPosition(Vec3(0, 0, 1));
  // +z of a parent turned 90° about y is +x; scaled by 2.
  ExpectVec(child.GetTransform().Position(), Vec3(12, 0, 0));
  // Setting a world position goes back through the parent: the offset (0, 4, 0) is unchanged by a
  // turn about y, and dividing by the scale of 2 gives a local y of 2.
  child.GetTransform().SetPosition(Vec3(10, 4, 0));
  ExpectVec(child.GetTransform().LocalPosition(), Vec3(0, 2, 0));
  ExpectVec(child.GetTransform().LossyScale(), Vec3(2));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseByDefault) {
  auto& a = Spawn("a");
  a.GetTransform().SetPosition(Vec3(5, 0, 0));
  auto& b = Spawn("b");
  b.GetTransform().SetPosition(Vec3(1, 2, 3));
  // The world position stays, so the local one becomes (1, 2, 3) - (5, 0, 0) = (-4, 2, 3).
  b.GetTransform().SetParent(&a.GetTransform());
  ExpectVec(b.GetTransform().Position(), Vec3(1, 2, 3));
  ExpectVec(b.GetTransform().LocalPosition(), Vec3(-4, 2, 3));
  // Passing false keeps the local pose instead, so the old local offset turns into the world
  // position.
  b.GetTransform().SetParent(nullptr, false);
  ExpectVec(b.GetTransform().Position(), Vec3(-4, 2, 3));
}

TEST(MathTest, TurningAboutUpMovesForwardToTheSineAndCosine) {
  for (float deg : {0.0f, 30.0f, 90.0f, 210.0f, -45.0f}) {
    // At 90 degrees forward becomes (1, 0, 0), which fixes the sign of a positive turn.
    Vec3 f = engine::QuatFromEuler(Vec3(0, deg, 0)) * Vec3(0, 0, 1);
    ExpectVec(f, Vec3(std::sin(deg * engine::kDeg2Rad), 0, std::cos(deg * engine::kDeg2Rad)));
  }
}

TEST(MathTest, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3(0, 45, 0), Vec3(30, 0, 0), Vec3(10, 200, 30), Vec3(0, 0, 90), Vec3(350, 10, 5)}) {
    Quat q = engine::QuatFromEuler(e);
    // Compares rotations and not angles, because different Euler triples can mean the same turn,
    // such as 350 and -10 degrees about x.
    Quat back = engine::QuatFromEuler(engine::EulerFromQuat(q));
    EXPECT_LT(engine::AngleBetween(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectVec(engine::EulerFromQuat(engine::QuatFromEuler(Vec3(0, 45, 0))), Vec3(0, 45, 0));
}

TEST(MathTest, LookRotationPointsForwardAlongTheDirection) {
  for (Vec3 d : {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(1, 0, 1), Vec3(0.3f, 0.2f, -0.9f)}) {
    Quat q = engine::LookRotation(d);
    // Some of the directions are not of unit length, while a rotated unit vector is, so the
    // expected value is normalised.
    ExpectVec(q * Vec3(0, 0, 1), glm::normalize(d));
    EXPECT_GT((q * Vec3(0, 1, 0)).y, 0.0f) << "stays upright";
  }
  // A zero vector has no heading; the result is the identity and not NaN.
  EXPECT_LT(engine::AngleBetween(engine::LookRotation(Vec3(0)), engine::IdentityQuat()), 1e-3f);
}

TEST(MathTest, VectorEqualityUsesTheSquaredDistance) {
  // The squared distance is about 8.1e-11 here and 4e-10 on the next line, so the limit lies
  // between the two.
  EXPECT_TRUE(engine::VecEqual(Vec3(1, 2, 3), Vec3(1, 2, 3 + 9e-6f)));
  EXPECT_FALSE(engine::VecEqual(Vec3(1, 2, 3), Vec3(1, 2, 3 + 2e-5f)));
  Vec3 n = engine::NormalizeOrNaN(Vec3(0));
  EXPECT_TRUE(std::isnan(n.x));
  ExpectVec(engine::NormalizeOrZero(Vec3(0)), Vec3(0));
}

}  // namespace
