/*
 * Checks how a game controller's left stick turns into the Move action. The tests set the pad's
 * state by hand, run a frame so that it is read, and then look at the action's vector. They cover
 * the dead zone, the setting that controls it, and the loss of held input on disconnecting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/input/GamepadMoveSource.h"
#include "engine/input/InputSettings.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec2;

class GamepadTest : public test::SceneFixture {
 protected:
  engine::Gamepad& Pad() { return engine.Input().GetGamepad(); }
  Vec2 Move() { return engine.Input().Action("Move").ReadVector2(); }
};

TEST_F(GamepadTest, TheLeftStickMovesWithARadialDeadZone) {
  // The stick's length is rescaled and its direction kept: (length - 0.2) / 0.8. The stick (0.36,
  // 0.48) has length 0.6, which gives 0.5 along (0.6, 0.8), or (0.3, 0.4).
  struct Case {
    const char* what;
    Vec2 stick;
    Vec2 expected;  // with the default dead zone of 0.2
  };
  // One axis of a unit-length diagonal.
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {"at rest", {0, 0}, {0, 0}},
      {"drift inside the dead zone", {0.1f, -0.15f}, {0, 0}},
      {"on the dead zone's edge", {0, 0.2f}, {0, 0}},
      // |(0.16, 0.16)| = 0.2263: (0.2263 - 0.2) / 0.8 = 0.0328 along the diagonal.
      {"each axis inside, together outside", {0.16f, 0.16f}, {0.0328f * d, 0.0328f * d}},
      {"halfway out", {0.6f, 0}, {0.5f, 0}},
      {"full right", {1, 0}, {1, 0}},
      {"full back", {0, -1}, {0, -1}},
      {"a diagonal keeps its direction", {0.36f, 0.48f}, {0.3f, 0.4f}},
      {"a square stick's corner is clamped to 1", {1, 1}, {d, d}},
  };
  Pad().SetConnected(true);
  for (const Case& c : cases) {
    Pad().SetLeftStick(c.stick);
    Step();
    EXPECT_NEAR(Move().x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(Move().y, c.expected.y, 1e-4f) << c.what;
  }
}

TEST_F(GamepadTest, TheDeadZoneComesFromTheSettings) {
  auto settings = std::make_shared<engine::InputSettings>();
  settings->gamepadDeadZone = 0.5f;
  engine.Input().SetSettings(settings);
  Pad().SetConnected(true);
  // 0.4 would get past the default dead zone of 0.2, so a zero result shows that the setting is in
  // use.
  Pad().SetLeftStick({0.4f, 0});
  Step();
  EXPECT_EQ(Move(), Vec2(0, 0));
  Pad().SetLeftStick({0.75f, 0});
  Step();
  // (0.75 - 0.5) / (1 - 0.5) = 0.5.
  EXPECT_NEAR(Move().x, 0.5f, 1e-5f);
}

TEST_F(GamepadTest, DisconnectingLetsGoOfEverything) {
  Pad().SetConnected(true);
  Pad().SetLeftStick({0, 1});
  Pad().SetDown(engine::GamepadButton::A, true);
  // Disconnects before any frame has read the pad, so the stick and the button must be cleared on
  // the pad itself.
  Pad().SetConnected(false);
  Step();
  EXPECT_EQ(Move(), Vec2(0, 0));
  EXPECT_FALSE(Pad().IsDown(engine::GamepadButton::A));
  Pad().SetConnected(true);
  Step();
  EXPECT_EQ(Move(), Vec2(0, 0)) << "reconnecting does not bring back the old stick";
}

}  // namespace
