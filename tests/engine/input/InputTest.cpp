#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInputSource.h"
#include "support/SceneFixture.h"

namespace {

using engine::Key;
using engine::Vec2;

class InputTest : public test::SceneFixture {
 protected:
  Vec2 Move() { return engine.Input().Action("Move").ReadVector2(); }
};

TEST_F(InputTest, KeysMakeANormalisedMoveVector) {
  struct Case {
    std::vector<Key> keys;
    Vec2 expected;
  };
  const float d = std::sqrt(0.5f);
  for (const Case& c : {Case{{}, {0, 0}}, Case{{Key::W}, {0, 1}}, Case{{Key::Down}, {0, -1}},
                        Case{{Key::A, Key::W}, {-d, d}}, Case{{Key::Right, Key::D}, {1, 0}},
                        Case{{Key::Left, Key::Right}, {0, 0}}}) {
    engine.Input().GetKeyboard().ReleaseAll();
    for (Key k : c.keys) engine.Input().GetKeyboard().SetDown(k, true);
    Step();
    EXPECT_NEAR(Move().x, c.expected.x, 1e-6f);
    EXPECT_NEAR(Move().y, c.expected.y, 1e-6f);
  }
}

TEST_F(InputTest, AScriptedTimelineDrivesTheActionAndTheStrongestSourceWins) {
  auto& script = engine.Input().AddSource<engine::ScriptedInputSource>();
  script.Then(Vec2(0, 0.5f), 1.0);
  script.Then(Vec2(1, 0), 0.5);
  Step();
  EXPECT_EQ(Move(), Vec2(0, 0.5f));
  engine.Input().GetKeyboard().SetDown(Key::S, true);
  Step();
  EXPECT_EQ(Move(), Vec2(0, -1)) << "the keyboard's full deflection is stronger";
  engine.Input().GetKeyboard().ReleaseAll();
  Advance(1.0);
  EXPECT_EQ(Move(), Vec2(1, 0));
  Advance(1.0);
  EXPECT_EQ(Move(), Vec2(0, 0));
  EXPECT_TRUE(script.TimelineDone());
  script.Hold(Vec2(0.25f, 0));
  Step();
  EXPECT_EQ(Spawn().AddComponent<engine::PlayerInput>().Action("Move").ReadVector2(), Vec2(0.25f, 0));
}

}  // namespace
