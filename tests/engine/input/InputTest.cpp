/*
 * Checks how keys, a scripted timeline, a game controller and a touch drag all end up in one Move
 * vector. The tests set the state of a device, advance the engine so that it is read, and compare
 * the result. When two sources are active the stronger one is used alone and nothing is summed. A
 * settings object can switch devices off one at a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/input/InputSettings.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInputSource.h"
#include "support/PointerFixture.h"

namespace {

using engine::Key;
using engine::Vec2;

class InputTest : public test::PointerFixture {};

TEST_F(InputTest, KeysMakeANormalisedMoveVector) {
  struct Case {
    std::vector<Key> keys;
    Vec2 expected;
  };
  // A and W together give (-1, 1), of length 1.414; scaled back to length 1, each axis is 0.7071.
  // Opposite keys cancel, and two keys for the same direction still give 1.
  const float d = std::sqrt(0.5f);
  for (const Case& c :
       {Case{{}, {0, 0}}, Case{{Key::W}, {0, 1}}, Case{{Key::Down}, {0, -1}}, Case{{Key::A, Key::W}, {-d, d}},
        Case{{Key::Right, Key::D}, {1, 0}}, Case{{Key::Left, Key::Right}, {0, 0}}}) {
    // Keys stay down until released, so without this they would carry over into the next case.
    engine.Input().GetKeyboard().ReleaseAll();
    for (Key k : c.keys) engine.Input().GetKeyboard().SetDown(k, true);
    Step();
    EXPECT_NEAR(Move().x, c.expected.x, 1e-6f);
    EXPECT_NEAR(Move().y, c.expected.y, 1e-6f);
  }
}

TEST_F(InputTest, AScriptedTimelineDrivesTheActionAndTheStrongestSourceWins) {
  auto& script = engine.Input().AddSource<engine::ScriptedInputSource>();
  // The script gives (0, 0.5) for the first second and (1, 0) for the half second after it.
  script.Then(Vec2(0, 0.5f), 1.0);
  script.Then(Vec2(1, 0), 0.5);
  Step();
  EXPECT_EQ(Move(), Vec2(0, 0.5f));
  engine.Input().GetKeyboard().SetDown(Key::S, true);
  Step();
  EXPECT_EQ(Move(), Vec2(0, -1)) << "the keyboard's full deflection is stronger";
  engine.Input().GetKeyboard().ReleaseAll();
  // With the two frames already run, this lands a little past 1.0 s, inside the second entry,
  // which ends at 1.5 s. The next Advance goes beyond the end.
  Advance(1.0);
  EXPECT_EQ(Move(), Vec2(1, 0));
  Advance(1.0);
  EXPECT_EQ(Move(), Vec2(0, 0));
  EXPECT_TRUE(script.TimelineDone());
  script.Hold(Vec2(0.25f, 0));
  Step();
  // The component is read without another frame after being added, and already gives the current
  // value.
  EXPECT_EQ(Spawn().AddComponent<engine::PlayerInput>().Action("Move").ReadVector2(), Vec2(0.25f, 0));
}

TEST_F(InputTest, EachDeviceCanBeSwitchedOffInTheSettings) {
  struct Case {
    const char* device;
    // A pointer to member lets each row name its own switch, which the loop sets on a new settings
    // object.
    bool engine::InputSettings::*enabled;
    std::function<void()> drive;  // holds the device so that it moves forward
  };
  const Case cases[] = {
      {"keyboard", &engine::InputSettings::keyboardEnabled,
       [this] { engine.Input().GetKeyboard().SetDown(Key::W, true); }},
      {"game controller", &engine::InputSettings::gamepadEnabled,
       [this] {
         engine.Input().GetGamepad().SetConnected(true);
         engine.Input().GetGamepad().SetLeftStick(Vec2(0, 1));
       }},
      {"touch joystick", &engine::InputSettings::touchJoystickEnabled,
       [this] {
         Down(Vec2(200, 200));
         // The drag goes 200 units towards larger y, which counts as forward and is far enough for
         // full deflection.
         MoveTo(Vec2(200, 400));
       }},
  };
  for (const Case& c : cases) {
    for (bool enabled : {true, false}) {
      // A new object each time leaves the other switches at their defaults, so only the device
      // under test varies.
      auto settings = std::make_shared<engine::InputSettings>();
      (*settings).*c.enabled = enabled;
      engine.Input().SetSettings(settings);
      c.drive();
      Step();
      EXPECT_NEAR(Move().y, enabled ? 1.0f : 0.0f, 1e-5f) << c.device << (enabled ? " on" : " off");
      // Let go of everything before the next case.
      engine.Input().GetKeyboard().ReleaseAll();
      // Disconnecting also clears the stick, so it does not return when the pad is connected for a
      // later pass.
      engine.Input().GetGamepad().SetConnected(false);
      Up(Vec2(200, 400));
    }
  }
  engine.Input().SetSettings(nullptr);
  engine.Input().GetKeyboard().SetDown(Key::W, true);
  Step();
  EXPECT_EQ(Move(), Vec2(0, 1)) << "no settings: the defaults, every device on";
}

}  // namespace
