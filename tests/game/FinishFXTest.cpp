/*
 * Builds a win screen by hand with its texts and images transparent, the coins at scale zero and
 * the buttons 300 units low, then lets FinishFX animate it and checks its state at three moments.
 * Each Advance continues from the one before, so the checks fall at 0.25 s, 0.55 s and 2.05 s and
 * depend on that order.
 */
#include <gtest/gtest.h>

#include "FinishFX.h"
#include "engine/ui/Graphic.h"
#include "support/SceneFixture.h"

namespace {

class FinishFXTest : public test::SceneFixture {};

TEST_F(FinishFXTest, TheBackgroundFadesInFirstThenEverythingElseArrivesAtItsTarget) {
  auto& screen = Spawn("win screen");
  auto text = [&](const char* name) -> engine::Text& {
    auto& t = Spawn(name, &screen).AddComponent<engine::Text>();
    t.color.a = 0.0f;
    return t;
  };
  auto image = [&](const char* name) -> engine::Image& {
    auto& i = Spawn(name, &screen).AddComponent<engine::Image>();
    i.color.a = 0.0f;
    return i;
  };
  auto& fx = screen.AddComponent<FinishFX>();
  fx.background = &image("background");
  fx.levelNum = &text("level");
  fx.complete = &text("complete");
  fx.buildingText = &text("building text");
  fx.buildingImage = &image("building");
  fx.rays = &image("rays");
  fx.confettiFX = &Spawn("confetti", &screen);
  // Off at the start, so the later ActiveSelf check proves that the effect itself switched it on.
  fx.confettiFX->SetActive(false);
  fx.coins = &Spawn("coins", &screen);
  fx.coins->GetTransform().SetLocalScale(engine::Vec3(0));
  fx.buttons = &Spawn("buttons", &screen);
  fx.buttons->GetTransform().SetLocalPosition(engine::Vec3(0, -300, 0));

  Advance(0.25);
  EXPECT_GT(fx.background->color.a, 0.0f);
  EXPECT_FALSE(fx.confettiFX->ActiveSelf()) << "the rest waits for the background";
  EXPECT_EQ(fx.levelNum->color.a, 0.0f);
  // Brings the total to 0.55 s, just past the end of the background's fade, so its final alpha can
  // be compared by value.
  Advance(0.3);
  EXPECT_FLOAT_EQ(fx.background->color.a, 0.92f);
  EXPECT_TRUE(fx.confettiFX->ActiveSelf());
  Advance(1.5);
  EXPECT_FLOAT_EQ(fx.levelNum->color.a, 1.0f);
  EXPECT_FLOAT_EQ(fx.complete->color.a, 1.0f);
  EXPECT_FLOAT_EQ(fx.rays->color.a, 0.75f);
  EXPECT_FLOAT_EQ(fx.buildingImage->color.a, 1.0f);
  EXPECT_FLOAT_EQ(fx.buildingText->color.a, 1.0f);
  EXPECT_FLOAT_EQ(fx.levelNum->GetTransform().LocalScale().x, 1.0f) << "pulses end where they started";
  EXPECT_FLOAT_EQ(fx.buildingImage->GetTransform().LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(fx.coins->GetTransform().LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(fx.buttons->GetTransform().LocalPosition().y, 0.0f);
}

}  // namespace
