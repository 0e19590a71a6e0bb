/*
 * Feeds scripted pointer events to the on-screen joystick and checks the "Move" value and the ring
 * and knob that result. Each test goes through the fixture: Down, MoveTo, Up and Cancel supply the
 * pointer, then Move() and Joystick() are read back. Engine and settings last for a whole test, so
 * a loop over cases has to release the pointer before its next case begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/input/InputSettings.h"
#include "support/PointerFixture.h"

namespace {

using engine::Vec2;

/// A 1000 × 2000 screen and a ring of 0.1 of its shorter side: 100 pixels, with a dead zone of
/// 0.2 of that (20 pixels).
class JoystickTest : public test::PointerFixture {
 protected:
  JoystickTest() {
    engine.GetScreen().SetSize(1000, 2000);
    auto settings = std::make_shared<engine::InputSettings>();
    settings->joystickRadius = 0.1f;
    settings->joystickDeadZone = 0.2f;
    engine.Input().SetSettings(settings);
  }
};

void ExpectVec(Vec2 got, Vec2 expected, const char* what) {
  EXPECT_NEAR(got.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, expected.y, 1e-5f) << what;
}

TEST_F(JoystickTest, TheKnobOffsetGivesTheMoveValue) {
  struct Case {
    const char* what;
    Vec2 down, moveTo;
    Vec2 expected;  // the value of "Move"
    Vec2 knob;
  };
  // Each component of a unit vector at 45 degrees, so (d, d) is a full deflection with length 1.
  const float d = std::sqrt(0.5f);
  // The value grows from 0 at the dead zone's edge to 1 at the rim: (distance - 20) / (100 - 20)
  // along the drag. 22 pixels give 2 / 80 = 0.025. The drag (36, 48) is 60 long, so 40 / 80 = 0.5
  // times its direction (0.6, 0.8) is (0.3, 0.4). The knob ignores the dead zone and is only held
  // inside the ring.
  const Case cases[] = {
      {"no move yet", {500, 500}, {500, 500}, {0, 0}, {500, 500}},
      {"inside the dead zone", {500, 500}, {510, 505}, {0, 0}, {510, 505}},
      {"just past the dead zone", {500, 500}, {522, 500}, {0.025f, 0}, {522, 500}},
      {"halfway from dead zone to rim", {500, 500}, {560, 500}, {0.5f, 0}, {560, 500}},
      {"at the rim", {300, 800}, {200, 800}, {-1, 0}, {200, 800}},
      {"past the rim: clamped", {500, 500}, {900, 500}, {1, 0}, {600, 500}},
      {"up the screen is forward", {500, 500}, {500, 560}, {0, 0.5f}, {500, 560}},
      {"down the screen is back", {500, 500}, {500, 100}, {0, -1}, {500, 400}},
      {"a diagonal keeps its direction", {500, 500}, {536, 548}, {0.3f, 0.4f}, {536, 548}},
      {"a diagonal past the rim", {500, 500}, {800, 800}, {d, d}, {500 + 100 * d, 500 + 100 * d}},
  };
  for (const Case& c : cases) {
    Down(c.down);
    MoveTo(c.moveTo);
    ExpectVec(Move(), c.expected, c.what);
    EXPECT_TRUE(Joystick().active) << c.what;
    ExpectVec(Joystick().center, c.down, c.what);
    // Looser than ExpectVec: floats near 570 are about 6e-5 apart, so a tolerance of 1e-5 would
    // demand an exact match.
    EXPECT_NEAR(Joystick().knob.x, c.knob.x, 1e-3f) << c.what;
    EXPECT_NEAR(Joystick().knob.y, c.knob.y, 1e-3f) << c.what;
    EXPECT_FLOAT_EQ(Joystick().radius, 100.0f);
    // Ends the drag, so that the next case's Down sets a new centre.
    Up(c.moveTo);
  }
}

TEST_F(JoystickTest, ItAppearsWhereThePointerGoesDown) {
  Down({100, 100});
  MoveTo({100, 160});
  Up({100, 160});
  Down({700, 1500});
  EXPECT_TRUE(Joystick().active);
  ExpectVec(Joystick().center, {700, 1500}, "the second drag's own centre");
  ExpectVec(Move(), {0, 0}, "a fresh drag starts at rest");
}

TEST_F(JoystickTest, UpAndCancelReleaseIt) {
  for (bool cancel : {false, true}) {
    Down({500, 500});
    MoveTo({500, 600});
    ExpectVec(Move(), {0, 1}, "dragged");
    if (cancel) {
      Cancel({500, 600});
    } else {
      Up({500, 600});
    }
    EXPECT_FALSE(Joystick().active) << "hidden";
    ExpectVec(Move(), {0, 0}, "released");
    MoveTo({500, 700});
    EXPECT_FALSE(Joystick().active) << "a move after the release does not bring it back";
    ExpectVec(Move(), {0, 0}, "still released");
  }
}

TEST_F(JoystickTest, TheValueHoldsWhileThePointerRests) {
  Down({500, 500});
  MoveTo({440, 500});
  Step(10);
  ExpectVec(Move(), {-0.5f, 0}, "no event for ten frames");
}

TEST_F(JoystickTest, TheRingScalesWithTheScreensShorterSide) {
  engine.Input().SetSettings(nullptr);  // the defaults: 0.12 of the shorter side
  struct Case {
    int width, height;
    float radius;
  };
  // Swapping width and height must not change the radius: 540 * 0.12 = 64.8 both ways, and 1080 *
  // 0.12 = 129.6.
  for (Case c : {Case{540, 960, 64.8f}, Case{960, 540, 64.8f}, Case{1080, 2400, 129.6f}}) {
    engine.GetScreen().SetSize(c.width, c.height);
    Down({200, 200});
    EXPECT_NEAR(Joystick().radius, c.radius, 1e-3f) << c.width << " x " << c.height;
    Up({200, 200});
  }
}

TEST_F(JoystickTest, SwitchedOffInTheSettingsItTakesNoPointerAndDropsADrag) {
  Down({500, 500});
  MoveTo({500, 600});
  auto off = std::make_shared<engine::InputSettings>();
  off->touchJoystickEnabled = false;
  // The settings are replaced while the pointer is still down; the frame after it is where the
  // drag has to be gone.
  engine.Input().SetSettings(off);
  Step();
  EXPECT_FALSE(Joystick().active);
  ExpectVec(Move(), {0, 0}, "the drag in progress is dropped");
  Up({500, 600});
  Down({500, 500});
  MoveTo({500, 600});
  EXPECT_FALSE(Joystick().active);
  ExpectVec(Move(), {0, 0}, "a new drag does nothing");
}

}  // namespace
