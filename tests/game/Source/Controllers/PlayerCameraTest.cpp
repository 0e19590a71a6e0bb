#include <gtest/gtest.h>

#include <set>

#include "FinishView.h"
#include "Source/Controllers/AutoPilot.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "Source/Level.h"
#include "Source/PlayerView.h"
#include "engine/input/InputSettings.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace {

using engine::Vec3;
using Source::Controllers::GameController;
using Source::Controllers::PlayerController;

enum class Mode { Frozen, Joystick, Walking, Arrived };

Mode ModeOf(const PlayerController& p) {
  if (p._gotoPosition) return p.isGotoDone ? Mode::Arrived : Mode::Walking;
  return p.canMove ? Mode::Joystick : Mode::Frozen;
}

// The shipped game, from a fresh profile, played by the autopilot through the first level: the
// tutorial's cards hold the leader, the joystick walks it, it walks into the car and rides away.
// After every frame the player controller's camera (the rig) stands at the leader plus its offset
// with the rotation the scene gave it, and the drawn camera keeps the rig's yaw; in the car the
// leader's body, blob shadow and ring are hidden and the view stays on the car.
TEST(PlayerCameraTest, TheRigFollowsTheLeaderInEveryModeAndTheViewRidesWithTheCar) {
  engine::EngineOptions options;
  options.seed = 5;
  options.assetsRoot = TRADESFOLK_ASSETS;
  engine::Engine engine(options);
  auto input = engine::InputSettings::LoadIfPresent(engine.Assets());
  ASSERT_TRUE(input.Ok());
  engine.Input().SetSettings(input.Value());
  engine.GetScreen().SetSize(390, 844);
  auto scene = engine.Assets().LoadTemplate("scenes/main.json");
  ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
  engine.Instantiate(*scene.Value()).AddComponent<Source::Controllers::AutoPilot>();
  engine.Step(1.0f / 60.0f);

  GameController& game = *GameController::Instance(engine);
  PlayerController& player = *game.playerController;
  Source::PlayerView& leader = *player.playerView;
  engine::Transform& rig = player.playerCamera->GetTransform();
  const engine::Quat rigRotation = rig.Rotation();
  const engine::Camera* drawn = engine::Camera::Main(engine);
  ASSERT_NE(drawn, nullptr);
  ASSERT_NE(drawn, player.playerCamera.Get()) << "the drawn camera is not the rig";
  ASSERT_TRUE(drawn->GetTransform().IsChildOf(rig));
  engine::Transform* shadow = leader.GetTransform().Find("Shadow");
  ASSERT_NE(shadow, nullptr);
  ASSERT_NE(leader.mark.Get(), nullptr);

  std::set<Mode> seen;
  int rideFrames = 0;
  bool carOffScreen = false;
  Vec3 lastCarOnScreen(0.0f);
  for (int frame = 0; frame < 60 * 300 && !game._currentLevelObject->_isCompleted; ++frame) {
    engine.Step(1.0f / 60.0f);
    const Mode mode = ModeOf(player);
    seen.insert(mode);
    const Vec3 offset = rig.Position() - leader.GetTransform().Position();
    ASSERT_LT(glm::length(offset - player.cameraPositionOffset), 1e-3f) << "frame " << frame;
    ASSERT_LT(engine::AngleBetween(rig.Rotation(), rigRotation), 1e-3f) << "frame " << frame;
    ASSERT_NEAR(drawn->GetTransform().EulerAngles().y, rig.EulerAngles().y, 1e-3f) << "frame " << frame;
    if (mode == Mode::Joystick) ASSERT_TRUE(leader.mark->ActiveInHierarchy()) << "frame " << frame;
    if (mode == Mode::Arrived) {
      ++rideFrames;
      EXPECT_FALSE(leader.renderer->Enabled());
      EXPECT_FALSE(shadow->GetGameObject().GetComponent<engine::MeshRenderer>()->Enabled())
          << "no shadow left on the grass";
      EXPECT_FALSE(leader.mark->ActiveInHierarchy()) << "nor the leader's ring";
      const engine::GameObject* car = game._currentLevelObject->finishView->_car.Get();
      ASSERT_NE(car, nullptr);
      const Vec3 p = drawn->WorldToScreenPoint(car->GetTransform().Position());
      carOffScreen = carOffScreen || p.x < 0.0f || p.x > 390.0f || p.y < 0.0f || p.y > 844.0f || p.z <= 0.0f;
      lastCarOnScreen = p;
    }
  }
  ASSERT_TRUE(game._currentLevelObject->_isCompleted) << "the autopilot wins the first level";
  EXPECT_EQ(seen, (std::set<Mode>{Mode::Frozen, Mode::Joystick, Mode::Walking, Mode::Arrived}));
  // The drive takes 2 s.
  EXPECT_GE(rideFrames, 110);
  EXPECT_FALSE(carOffScreen) << "the view keeps the car on the screen all the way";
  EXPECT_NEAR(lastCarOnScreen.x, 195.0f, 390.0f / 4.0f) << "and ends with it in the middle";
  EXPECT_NEAR(lastCarOnScreen.y, 422.0f, 844.0f / 4.0f);
}

}  // namespace
