// The state-machine animator: Play(state, layer, normalizedTime) poses the object at its next
// frame, speed scales how time runs (0 holds the pose), and the controller's locomotion blend mixes
// walk into idle by the "Speed" parameter.

#include <gtest/gtest.h>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec3;

// Length and distance are separate, so at normalised time n the box is at n × distance however
// long the clip lasts.
std::shared_ptr<engine::AnimationClip> Slide(const std::string& name, float length, float distance) {
  auto clip = std::make_shared<engine::AnimationClip>(name, length, engine::WrapMode::Loop);
  clip->Curve("Box").position = {{0.0f, Vec3(0)}, {length, Vec3(distance, 0, 0)}};
  return clip;
}

std::shared_ptr<engine::AnimatorController> SlideController() {
  auto controller = std::make_shared<engine::AnimatorController>();
  // Idle keeps the box at 0, Walk carries it to 4 and Cheer to -4. The sign of x tells Walk from
  // Cheer, and any mix of Idle and Walk is a plain fraction of Walk's x.
  controller->animationClips = {Slide("Idle", 2.0f, 0.0f), Slide("Walk", 1.0f, 4.0f), Slide("Cheer", 4.0f, -4.0f)};
  controller->defaultState = "Idle";
  controller->blendFrom = "Idle";
  controller->blendTo = "Walk";
  controller->blendParameter = "Speed";
  return controller;
}

class AnimatorTest : public test::SceneFixture {
 protected:
  // The body runs after the members below are initialised, so the animator reference is already
  // bound. The box also exists by the time the controller arrives.
  AnimatorTest() { animator.SetController(SlideController()); }
  float X() const { return box.GetTransform().LocalPosition().x; }

  engine::GameObject& character = Spawn("Character");
  engine::GameObject& box = Spawn("Box", &character);
  // Must stay below the character, because members are initialised in the order they are declared.
  engine::Animator& animator = character.AddComponent<engine::Animator>();
};

TEST_F(AnimatorTest, PlayPosesAtTheNormalisedTimeOnTheNextFrame) {
  // With time stopped, the pose depends only on the normalised time given to Play.
  animator.speed = 0.0f;
  animator.Play("Cheer", 0, 0.25f);
  EXPECT_EQ(X(), 0.0f) << "nothing moves until the animator's frame";
  Step(1);
  // A quarter of the way to -4 is -1.
  EXPECT_NEAR(X(), -1.0f, 1e-5f);
  Step(10);
  EXPECT_NEAR(X(), -1.0f, 1e-5f) << "speed 0 holds the pose";
  // Exact, because eleven frames at speed 0 must add nothing to the time.
  EXPECT_EQ(animator.NormalizedTime(), 0.25f);
}

TEST_F(AnimatorTest, SpeedScalesHowFastTheStateRuns) {
  animator.Play("Cheer");
  animator.speed = 2.0f;
  Step(30);  // half a second at double speed: a quarter of the 4 s clip
  EXPECT_NEAR(animator.NormalizedTime(), 0.25f, 1e-4f);
  // 30 frames are 0.5 s, doubled to 1 s of a 4 s clip, which puts the box at 0.25 × -4 = -1.
  EXPECT_NEAR(X(), -1.0f, 1e-3f);
}

TEST_F(AnimatorTest, TheSpeedParameterBlendsWalkIntoIdle) {
  animator.speed = 0.0f;
  animator.Play("Idle", 0, 0.5f);
  // The last value lies beyond the blend's range: 0.25 gives x = 0.5, 1 gives 2, and 3 must also
  // give 2, so the parameter is clamped and does not push the pose past Walk.
  for (float speed : {0.0f, 0.25f, 1.0f, 3.0f}) {
    animator.SetFloat("Speed", speed);
    Step(1);
    // Walk at the same normalised time (0.5) is at x = 2; idle stays at 0.
    EXPECT_NEAR(X(), 2.0f * std::min(speed, 1.0f), 1e-5f) << "Speed " << speed;
  }
}

TEST_F(AnimatorTest, ATransformTheNewStateLeavesAloneGoesBackToItsRestPose) {
  engine::GameObject& arm = Spawn("Arm", &character);
  // A copy, so adding a clip leaves the first controller's list as it was; the clips themselves
  // are shared through their pointers.
  auto controller = std::make_shared<engine::AnimatorController>(*animator.RuntimeAnimatorController());
  auto wave = std::make_shared<engine::AnimationClip>("Wave", 1.0f);
  // A single key holds for the whole clip, so the arm is at 90° from the first frame.
  wave->Curve("Arm").rotation = {{0.0f, engine::QuatFromEuler(Vec3(0, 0, 90))}};
  controller->animationClips.push_back(wave);
  animator.SetController(controller);
  animator.speed = 0.0f;
  animator.Play("Wave");
  Step(1);
  // A lower bound of 89° leaves room for rounding in the angle and still proves that the wave
  // reached the arm; without this the rest-pose check further down could pass on an arm that never
  // moved.
  EXPECT_GT(engine::AngleBetween(arm.GetTransform().LocalRotation(), engine::IdentityQuat()), 89.0f);
  animator.Play("Walk", 0, 0.5f);
  Step(1);
  EXPECT_LT(engine::AngleBetween(arm.GetTransform().LocalRotation(), engine::IdentityQuat()), 0.01f)
      << "the walk does not animate the arm, so it hangs as it did before any clip moved it";
  // Walk at 0.5 is 0.5 × 4 = 2, so the new state really is posing the object while the arm is
  // reset.
  EXPECT_NEAR(X(), 2.0f, 1e-5f);
}

TEST_F(AnimatorTest, StartsInTheControllersDefaultState) {
  engine::GameObject& other = Spawn("Other");
  auto& a = other.AddComponent<engine::Animator>();
  EXPECT_EQ(a.CurrentState(), "Idle");
  // A template names its controller in the library, where the program registered it.
  static const bool registered = (engine::AnimationLibrary::RegisterController("Slider", SlideController()), true);
  // The registration above runs once per process, and the comma operator turns the call into the
  // value true.
  ASSERT_TRUE(registered);
  engine::GameObject& built = engine.GetScene().CreateObjectUnderConstruction("Figure", nullptr);
  auto& b = built.AddComponent<engine::Animator>();
  b.controller = "Slider";
  // Ending construction is what makes the animator look up the name set above, so the field has to
  // be filled in first.
  built.SetConstructing(false);
  ASSERT_NE(b.RuntimeAnimatorController(), nullptr);
  std::vector<std::string> clips;
  for (const auto& c : b.RuntimeAnimatorController()->animationClips) clips.push_back(c->Name());
  EXPECT_EQ(clips, (std::vector<std::string>{"Idle", "Walk", "Cheer"}));
  EXPECT_EQ(b.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, AnUnknownControllerIsReported) {
  test::LogCapture log;
  engine::GameObject& built = engine.GetScene().CreateObjectUnderConstruction("Figure", nullptr);
  auto& b = built.AddComponent<engine::Animator>();
  b.controller = "Quadruped";
  built.SetConstructing(false);
  // An unknown name leaves the controller null and writes an error to the log, so callers must be
  // ready for a null controller.
  EXPECT_EQ(b.RuntimeAnimatorController(), nullptr);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Animator on 'Figure': no animator controller named 'Quadruped'"));
}

}  // namespace
