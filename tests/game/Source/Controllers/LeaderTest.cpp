/*
 * Drives the leader with a scripted joystick, with scripted walks and with trade changes, and
 * reads back position, rotation, animation speed, visibility, sign pose and HUD icon. Input enters
 * through the stick or the controller, a Step lets the controller and the view act on it, and the
 * accessors of the fixture look at the result. The fixture puts the leader on a level of its own
 * and adds the stick after the game has started. Tolerances and frame counts assume the default
 * frame of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "Source/PlayerView.h"
#include "Source/SignView.h"
#include "Source/UI/FollowTypeView.h"
#include "engine/animation/Animator.h"
#include "engine/animation/RigWeight.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Source::Enums::EWorkerTypes;

/// The leader on the building level (3 x 3 areas of 10 m): playerSpeed 6, camera 14 m up.
class LeaderTest : public test::GameFixture {
 protected:
  void SetUp() override {
    StartGameOnLevel("game/levels/buildings.json");
    // The pointer only observes the source, which stays with the engine's input. Hold keeps a
    // deflection until the next Hold, so a test has to release the stick itself.
    stick = &engine.Input().AddSource<engine::ScriptedInputSource>();
  }
  Source::Controllers::PlayerController& Controller() { return *Game().playerController; }
  Source::PlayerView& View() { return *Controller().playerView; }
  engine::Transform& Leader() { return View().GetTransform(); }
  engine::Transform& CameraTransform() { return Controller().playerCamera->GetTransform(); }
  bool Shown() { return View().renderer->Enabled(); }
  float AnimationSpeed() { return View().animator->GetFloat(Source::PlayerView::SpeedHash); }
  float RigWeight() { return View().signRig->weight; }
  // A world-space vector from the leader to the camera. It stays equal to the controller's offset
  // as long as the camera follows without lagging or turning around the leader.
  Vec3 CameraOffset() { return CameraTransform().Position() - Leader().Position(); }
  engine::ScriptedInputSource* stick = nullptr;
};

TEST_F(LeaderTest, TheJoystickMovesAndTurnsTheLeaderRelativeToTheCamerasYaw) {
  struct Case {
    const char* what;
    Vec2 stick;
    float cameraYaw;
    Vec3 direction;  // of the move, scaled by the deflection
  };
  // Sine and cosine of 45 degrees: with the camera turned that far, "up" on the stick points
  // equally along x and z.
  const float s = std::sqrt(0.5f);
  for (const Case& k :
       {Case{"full up", Vec2(0, 1), 0, Vec3(0, 0, 1)}, Case{"half up", Vec2(0, 0.5f), 0, Vec3(0, 0, 0.5f)},
        Case{"full right", Vec2(1, 0), 0, Vec3(1, 0, 0)},
        Case{"up, camera turned by 45 degrees", Vec2(0, 1), 45, Vec3(s, 0, s)}}) {
    // Position and rotation start from zero in every case, so the position after one frame is the
    // move itself and the turn can be computed from the identity.
    Controller().ResetPlayer(Vec3(0, 0, 0));
    Leader().SetRotation(engine::IdentityQuat());
    // The camera also looks down by 45 degrees. Only its yaw may steer the leader, otherwise the
    // pitch would shorten the move or push it into the ground.
    CameraTransform().SetRotation(engine::QuatFromEuler(Vec3(45, k.cameraYaw, 0)));
    stick->Hold(k.stick);
    engine.Step(test::kFrame);
    // Taken after the step, so it is the very time the move used. At 1/60 s a full stick gives 0.1
    // m and a half stick 0.05 m.
    const float dt = engine.GetTime().DeltaTime();
    EXPECT_LT(glm::length(Leader().Position() - k.direction * (6.0f * dt)), 1e-4f) << k.what;
    EXPECT_NEAR(AnimationSpeed(), glm::length(k.stick), 1e-6f) << k.what;
    // The turn is the same fraction of the way at any deflection.
    const engine::Quat expected =
        engine::SlerpClamped(engine::IdentityQuat(), engine::LookRotation(glm::normalize(k.direction)), dt * 6.0f);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(Leader().Rotation(), expected)), 1.0f, 1e-5f) << k.what;
    EXPECT_TRUE(Shown()) << k.what;
    EXPECT_LT(glm::length(CameraOffset() - Controller().cameraPositionOffset), 1e-4f) << k.what;
  }
  // Released: no move, no turn, animation speed 0, leader shown.
  Controller().ResetPlayer(Vec3(1, 0, 1));
  const engine::Quat before = Leader().Rotation();
  // Hides the leader first, so that being shown after the frame is the work of the idle joystick
  // and not a leftover.
  View().Show(false);
  stick->Hold(Vec2(0, 0));
  Step();
  EXPECT_EQ(Leader().Position(), Vec3(1, 0, 1));
  EXPECT_EQ(Leader().Rotation(), before);
  EXPECT_EQ(AnimationSpeed(), 0.0f);
  EXPECT_TRUE(Shown());
}

TEST_F(LeaderTest, AScriptedWalkArrivesOnceAndOverridesTheJoystickSwitch) {
  int arrivals = 0;
  Controller().onGotoComplete.AddListener([&] { ++arrivals; });
  stick->Hold(Vec2(0, 0));
  // Within 0.35 m: hidden, raised once on the next frame, not moved.
  Controller().ResetPlayer(Vec3(0, 0, 0));
  // 0.3 m is already inside the arrival distance of 0.35 m, so the walk ends without a move.
  Controller().GoTo(Vec3(0.3f, 0, 0));
  Step();
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Leader().Position(), Vec3(0, 0, 0));
  // More frames at the same place would raise the event again if arrival were tested without
  // remembering that it was reported.
  Step(5);
  EXPECT_EQ(arrivals, 1);
  EXPECT_LT(glm::length(CameraOffset() - Controller().cameraPositionOffset), 1e-4f) << "arrived";

  // A far target walks again, frozen input or not, and arrives again.
  Controller().EnableUserInput(false);
  Controller().GoTo(Vec3(3, 0, 0));
  Step();
  EXPECT_FALSE(Controller().isGotoDone);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(AnimationSpeed(), 1.0f);
  EXPECT_GT(Leader().Position().x, 0.0f);
  // 3 m at 6 m/s take about 30 frames. The limit of 60 keeps a leader that never arrives from
  // hanging the test.
  for (int f = 0; f < 60 && arrivals < 2; ++f) Step();
  EXPECT_EQ(arrivals, 2);
  EXPECT_LE(glm::length(Leader().Position() - Vec3(3, 0, 0)), 0.35f);

  // ResetPlayer during a walk ends it at once; frozen: stays put, speed 0, still hidden.
  Controller().GoTo(Vec3(-4, 0, 0));
  // Three frames cover about 0.3 m of the 4 m, so the reset comes in the middle of the walk.
  Step(3);
  Controller().ResetPlayer(Vec3(2, 0, 2));
  Step(10);
  EXPECT_EQ(Leader().Position(), Vec3(2, 0, 2));
  EXPECT_EQ(AnimationSpeed(), 0.0f);
  EXPECT_EQ(Controller().GetPickupType(), EWorkerTypes::NONE);
  EXPECT_LT(glm::length(CameraOffset() - Controller().cameraPositionOffset), 1e-4f) << "frozen";
}

TEST_F(LeaderTest, TheSignRisesToItsTradeAndFallsForNoneFromWhereverItIs) {
  Source::SignView& sign = *View().signView;
  auto paperTexture = [&] { return sign.signPaperRenderer->GetMaterial().MainTexture(); };
  Game().ChangePlayerPickupType(EWorkerTypes::COOK);
  Step();
  EXPECT_TRUE(sign.signRenderer->Enabled());
  EXPECT_TRUE(sign.signPaperRenderer->Enabled());
  EXPECT_EQ(paperTexture(), sign.cookSprite.Get());
  // The highest weight is tracked over every frame, because an overshoot that settles back would
  // not show in the final value.
  float highest = 0.0f;
  for (int f = 0; f < 60; ++f) {  // 1 s
    Step();
    highest = std::max(highest, RigWeight());
  }
  EXPECT_FLOAT_EQ(RigWeight(), Source::PlayerView::kRaisedWeight);
  EXPECT_LE(highest, Source::PlayerView::kRaisedWeight);

  // NONE: hidden at once, the pose falls from 0.95 to 0 over 0.75 s.
  Game().ResetPlayerPickupType();
  Step();
  EXPECT_FALSE(sign.signRenderer->Enabled());
  EXPECT_FALSE(sign.signPaperRenderer->Enabled());
  EXPECT_EQ(paperTexture(), nullptr);
  // One frame takes only about 0.02 off 0.95, so a weight above 0.8 shows a blend and not a jump
  // to 0.
  EXPECT_GT(RigWeight(), 0.8f);
  Step(20);  // a third of the way
  const float falling = RigWeight();
  EXPECT_GT(falling, 0.0f);
  EXPECT_LT(falling, 0.8f);
  // A new trade mid-blend continues from the current weight, without a jump.
  Game().ChangePlayerPickupType(EWorkerTypes::MEDIC);
  Step();
  // The tolerance allows for one frame of blending. Starting again from 0 or from the raised
  // weight would miss it by far.
  EXPECT_NEAR(RigWeight(), falling, 0.05f);
  EXPECT_EQ(paperTexture(), sign.medicSprite.Get());
  // 50 frames are about 0.83 s, longer than the 0.75 s blend, so the pose has reached its end.
  Step(50);
  EXPECT_FLOAT_EQ(RigWeight(), Source::PlayerView::kRaisedWeight);
  Game().ResetPlayerPickupType();
  Step(50);
  EXPECT_EQ(RigWeight(), 0.0f);
}

TEST_F(LeaderTest, TheHudIconFollowsTheTradeWithinAFixedStep) {
  Source::UI::FollowTypeView* icon = Scene().FindAll<Source::UI::FollowTypeView>().front();
  engine::Image& image = *icon->image;
  struct Case {
    EWorkerTypes trade;
    // Points at the view's own sprite reference; null means that no icon is expected.
    const engine::AssetRef<engine::Sprite>* sprite;
  };
  // NONE stands between two trades, so the image has to be switched off and then on again.
  for (const Case& k : {Case{EWorkerTypes::BUILDER, &icon->builderSprite},
                        Case{EWorkerTypes::FARMER, &icon->farmerSprite}, Case{EWorkerTypes::NONE, nullptr},
                        Case{EWorkerTypes::COOK, &icon->cookSprite}, Case{EWorkerTypes::MEDIC, &icon->medicSprite}}) {
    Game().ChangePlayerPickupType(k.trade);
    Step(1, 0.02f);  // one fixed step
    EXPECT_EQ(image.Enabled(), k.sprite != nullptr) << engine::EnumName(k.trade);
    EXPECT_EQ(image.sprite.Get(), k.sprite ? k.sprite->Get() : nullptr) << engine::EnumName(k.trade);
  }
}

}  // namespace
