// Keyframed clips: what a curve gives between, before and after its keys, and how each wrap mode
// brings a time into the clip.

#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "support/SceneFixture.h"

namespace {

using engine::AnimationClip;
using engine::Quat;
using engine::Vec3;
using engine::WrapMode;

Quat Yaw(float degrees) { return engine::QuatFromEuler(Vec3(0, degrees, 0)); }

AnimationClip TwoKeyClip() {
  AnimationClip clip("Slide", 2.0f, WrapMode::Once);
  auto& curve = clip.Curve("Arm/Hand");
  curve.position = {{0.0f, Vec3(0, 0, 0)}, {2.0f, Vec3(4, 2, 0)}};
  curve.rotation = {{0.0f, Yaw(0)}, {2.0f, Yaw(90)}};
  curve.scale = {{1.0f, Vec3(1)}, {2.0f, Vec3(3)}};
  return clip;
}

TEST(AnimationClipTest, PositionsAndScalesAreLinearAndRotationsSlerp) {
  const AnimationClip clip = TwoKeyClip();
  const engine::LocalPose pose = clip.Curves()[0].Evaluate(0.5f);
  EXPECT_TRUE(pose.hasPosition && pose.hasRotation && pose.hasScale);
  EXPECT_NEAR(glm::distance(pose.position, Vec3(1, 0.5f, 0)), 0.0f, 1e-6f);
  // A quarter of the way from 0° to 90° about y is 22.5°, which a component-wise lerp would miss.
  EXPECT_NEAR(engine::AngleBetween(pose.rotation, Yaw(22.5f)), 0.0f, 0.01f);
  EXPECT_NEAR(
      pose.rotation.w * pose.rotation.w + glm::dot(glm::vec3(pose.rotation.x, pose.rotation.y, pose.rotation.z),
                                                   glm::vec3(pose.rotation.x, pose.rotation.y, pose.rotation.z)),
      1.0f, 1e-5f);
  // Before the scale's first key (1 s) its first value holds.
  EXPECT_EQ(pose.scale, Vec3(1));
  EXPECT_EQ(clip.Curves()[0].Evaluate(1.5f).scale, Vec3(2));
}

TEST(AnimationClipTest, SlerpTakesTheShorterWayRound) {
  AnimationClip clip("Turn", 1.0f);
  clip.Curve("").rotation = {{0.0f, Yaw(170)}, {1.0f, Yaw(-170)}};
  // Halfway from 170° to 190° (= -170°) is 180°, not 0°.
  EXPECT_NEAR(engine::AngleBetween(clip.Curves()[0].Evaluate(0.5f).rotation, Yaw(180)), 0.0f, 0.01f);
}

struct WrapCase {
  WrapMode mode;
  float time;
  float wrapped;
};

class WrapModes : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapModes, BringTimesIntoTheClip) {
  AnimationClip clip("Wrapped", 2.0f, GetParam().mode);
  EXPECT_NEAR(clip.WrapTime(GetParam().time), GetParam().wrapped, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(AnimationClipTest, WrapModes,
                         ::testing::Values(WrapCase{WrapMode::Loop, 0.5f, 0.5f}, WrapCase{WrapMode::Loop, 2.5f, 0.5f},
                                           WrapCase{WrapMode::Loop, 2.0f, 0.0f}, WrapCase{WrapMode::Loop, -0.5f, 1.5f},
                                           WrapCase{WrapMode::PingPong, 2.5f, 1.5f},
                                           WrapCase{WrapMode::PingPong, 4.5f, 0.5f},
                                           WrapCase{WrapMode::Once, 3.0f, 2.0f}, WrapCase{WrapMode::Once, -1.0f, 0.0f},
                                           WrapCase{WrapMode::ClampForever, 9.0f, 2.0f}));

class ClipOnObjects : public test::SceneFixture {};

TEST_F(ClipOnObjects, SampleAnimationPosesTheTransformsItsPathsName) {
  engine::GameObject& root = Spawn("Character");
  engine::GameObject& arm = Spawn("Arm", &root);
  engine::GameObject& hand = Spawn("Hand", &arm);
  // Another "Hand" elsewhere must not be confused with Arm/Hand.
  engine::GameObject& otherHand = Spawn("Hand", &root);
  const AnimationClip clip = TwoKeyClip();
  clip.SampleAnimation(root, 1.0f);
  EXPECT_NEAR(glm::distance(hand.GetTransform().LocalPosition(), Vec3(2, 1, 0)), 0.0f, 1e-6f);
  EXPECT_NEAR(engine::AngleBetween(hand.GetTransform().LocalRotation(), Yaw(45)), 0.0f, 0.01f);
  EXPECT_EQ(otherHand.GetTransform().LocalPosition(), Vec3(0));
  EXPECT_EQ(arm.GetTransform().LocalPosition(), Vec3(0));
  // Once: past the end the last keys hold.
  clip.SampleAnimation(root, 7.0f);
  EXPECT_NEAR(glm::distance(hand.GetTransform().LocalPosition(), Vec3(4, 2, 0)), 0.0f, 1e-6f);
}

}  // namespace
