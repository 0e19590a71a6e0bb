// The shipped tutorial overlay drawn with real GL over the first level: a modal step's card and the
// arrow over what it points at.

#include <gtest/gtest.h>

#include "Source/Controllers/GameController.h"
#include "Source/Controllers/TutorialController.h"
#include "engine/render/Camera.h"
#include "render/RenderFixture.h"

namespace {

using engine::Color;
using engine::Vec3;
using Source::Controllers::ETutorialState;
using Source::Controllers::GameController;
using test::PixelRect;

class TutorialRenderTest : public test::RenderFixture {};

TEST_F(TutorialRenderTest, AModalStepShowsItsCardAndTheArrowOverItsTarget) {
  auto scene = engine.Assets().LoadTemplate("scenes/main.json");
  ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
  engine.Instantiate(*scene.Value());
  RenderFrames(2);
  auto& tutorial = *GameController::Instance(engine)->tutorialController;
  engine::GameObject& target = Spawn("Target");
  target.GetTransform().SetPosition(GameController::PlayerPosition(engine));
  tutorial.isEnabled = false;
  tutorial.SetState(ETutorialState::HAVE_MONEY_TO_MOVE);
  tutorial.objectToPoint = engine::Ref<engine::GameObject>(&target);
  tutorial.Show(true);
  engine::ImageRGBA image = RenderFrames(75);  // past the step's one-second delay
  Keep(image, "tutorial_modal_step");
  ASSERT_TRUE(tutorial.isEnabled);

  // The card: a light, rounded panel low in the middle (480 x 240, 56 px up on this 540 x 960
  // screen, where a canvas unit is a pixel), over the grass and below the leader.
  auto cream = [](const uint8_t* p) { return p[0] > 220 && p[1] > 210 && p[2] > 190; };
  const int cardTopRow = kHeight - 296;
  const PixelRect cardTop{40, cardTopRow + 4, kWidth - 40, cardTopRow + 16};
  EXPECT_GT(CountPixels(image, cardTop, cream), (kWidth - 80) * 12 * 9 / 10) << "the card's top band";
  const PixelRect words{50, cardTopRow + 20, kWidth - 50, kHeight - 130};
  auto dark = [](const uint8_t* p) { return p[0] < 90 && p[1] < 70 && p[2] < 60; };
  EXPECT_GT(CountPixels(image, words, dark), 1500) << "its message's letters";
  EXPECT_FALSE(cream(image.At(kWidth / 2 - 240 + 2, cardTopRow + 2))) << "a rounded corner shows what is behind";

  // The arrow's yellow shaft stands above the target whatever the bob: 110..146 px above its point.
  const Vec3 screen =
      engine::Camera::Main(engine)->WorldToScreenPoint(target.GetTransform().Position(), kWidth, kHeight);
  const engine::Vec2 p(screen.x, kHeight - screen.y);  // image rows run from the top
  auto yellow = [](const uint8_t* px) { return test::HueNear(px, Color(1.0f, 0.76f, 0.1f), 12.0f); };
  const PixelRect shaft{int(p.x) - 8, int(p.y) - 144, int(p.x) + 8, int(p.y) - 112};
  EXPECT_GT(CountPixels(image, shaft, yellow), 16 * 32 * 8 / 10) << "the arrow over the target";
  const PixelRect beside{int(p.x) + 60, int(p.y) - 144, int(p.x) + 76, int(p.y) - 112};
  EXPECT_EQ(CountPixels(image, beside, yellow), 0) << "and nothing yellow beside it";
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
}

}  // namespace
