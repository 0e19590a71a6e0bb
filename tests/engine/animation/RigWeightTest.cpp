// The rig weight blends its constraint over whatever the animator posed this frame: nothing at
// weight 0, the constrained rotation at 1, halfway (by slerp) between.

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/RigWeight.h"
#include "engine/core/GameObject.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec3;

class RigWeightTest : public test::SceneFixture {
 protected:
  RigWeightTest() {
    auto clip = std::make_shared<engine::AnimationClip>("Hang", 1.0f);
    clip->Curve("Body/Arm").rotation = {{0.0f, engine::IdentityQuat()}};
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->animationClips = {clip};
    controller->defaultState = "Hang";
    figure.AddComponent<engine::Animator>().SetController(controller);
    rig.targets = {{"Body/Arm", Vec3(0, 0, 90)}, {"Body/Missing", Vec3(0, 0, 90)}};
  }
  float ArmAngle() const { return engine::AngleBetween(arm.GetTransform().LocalRotation(), engine::IdentityQuat()); }

  engine::GameObject& figure = Spawn("Figure");
  engine::GameObject& body = Spawn("Body", &figure);
  engine::GameObject& arm = Spawn("Arm", &body);
  engine::RigWeight& rig = Spawn("Sign rig", &figure).AddComponent<engine::RigWeight>();
};

TEST_F(RigWeightTest, BlendsItsRotationsOverTheAnimatedPoseByWeight) {
  const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.5f, 45.0f}, {1.0f, 90.0f}, {2.0f, 90.0f}, {0.0f, 0.0f}};
  for (auto [weight, angle] : cases) {
    rig.weight = weight;
    Step(1);  // the animator puts the arm down again each frame, the rig raises it after
    EXPECT_NEAR(ArmAngle(), angle, 0.05f) << "weight " << weight;
  }
}

}  // namespace
