// The shipped game drawn with real GL: a long run without a GL error, the floating joystick
// driven by synthetic mouse events through SDL, and the HUD's money counter and the win screen.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "Source/Controllers/AutoPilot.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/UIController.h"
#include "Source/PlayerProfile.h"
#include "Source/UI/TaskView.h"
#include "Source/UI/WinScreenView.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "render/RenderFixture.h"

namespace {

using engine::Vec3;
using Source::Controllers::GameController;

class GameRenderTest : public test::RenderFixture {
 protected:
  engine::GameObject& StartGame(bool autoplay) {
    auto scene = engine.Assets().LoadTemplate("scenes/main.json");
    EXPECT_TRUE(scene.Ok()) << (scene.Ok() ? "" : scene.Error().ToString());
    engine::GameObject& root = engine.Instantiate(*scene.Value());
    if (autoplay) root.AddComponent<Source::Controllers::AutoPilot>();
    return root;
  }
  engine::SdlWindow& Window() {
    std::string error;
    return *test::SharedWindow(error);
  }
  void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
  }
  /// A UI element's rectangle in image pixels (y from the top).
  test::PixelRect ImageRect(const engine::Component& element) {
    const engine::ScreenRect r = element.GetGameObject().GetComponent<engine::RectTransform>()->Rect();
    return test::PixelRect{static_cast<int>(r.x), static_cast<int>(kHeight - r.y - r.height),
                           static_cast<int>(r.x + r.width), static_cast<int>(kHeight - r.y)};
  }
  /// One frame as the window runs it: events, then the engine's frame.
  void WindowFrame() {
    Window().PumpEvents(engine);
    engine.Step(1.0f / 60.0f);
  }
};

TEST_F(GameRenderTest, TheFirstLevelPlays600FramesWithoutAGlError) {
  StartGame(true);
  engine::ImageRGBA image = RenderFrames(600);
  Keep(image, "first_level_600_frames");
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
  EXPECT_GT(gl->Stats().crowdInstances, 0);
  // The town is drawn: the grass covers much of the picture, and the sky at most its top.
  const engine::Color grass{0.47f, 0.70f, 0.38f};
  EXPECT_GT(
      test::CountPixels(image, {0, 0, kWidth, kHeight}, [&](const uint8_t* p) { return test::HueNear(p, grass, 25); }),
      kWidth * kHeight / 4);
  const engine::Color sky{0.45f, 0.70f, 0.95f};
  EXPECT_LT(test::CountPixels(image, {0, kHeight / 3, kWidth, kHeight},
                              [&](const uint8_t* p) { return test::HueNear(p, sky, 12); }),
            kWidth * kHeight / 20);
}

TEST_F(GameRenderTest, DraggingTheMouseUpTheScreenWalksTheLeaderForward) {
  StartGame(false);
  for (int i = 0; i < 10; ++i) WindowFrame();
  GameController* game = GameController::Instance(engine);
  ASSERT_NE(game, nullptr);
  const Vec3 start = GameController::PlayerPosition(engine);

  // Press in the lower middle of the screen and drag 120 px up (window points, y down).
  PushMouse(SDL_MOUSEBUTTONDOWN, 270, 700);
  WindowFrame();
  for (int i = 1; i <= 6; ++i) {
    PushMouse(SDL_MOUSEMOTION, 270, 700 - 20 * i);
    WindowFrame();
  }
  for (int i = 0; i < 60; ++i) WindowFrame();
  const Vec3 held = GameController::PlayerPosition(engine);
  PushMouse(SDL_MOUSEBUTTONUP, 270, 580);
  for (int i = 0; i < 30; ++i) WindowFrame();
  const Vec3 released = GameController::PlayerPosition(engine);

  // Up the screen is forward: the camera looks along +z, so the leader walked toward +z.
  EXPECT_GT(held.z - start.z, 1.0f) << "start z " << start.z << ", held z " << held.z;
  EXPECT_LT(std::fabs(held.x - start.x), 0.5f * (held.z - start.z));
  // Once the button is up the leader stops.
  for (int i = 0; i < 10; ++i) WindowFrame();
  EXPECT_NEAR(GameController::PlayerPosition(engine).z, released.z, 0.05f);
}

TEST_F(GameRenderTest, TheMoneyCounterAndTheWinScreenAreDrawnWhereTheyBelong) {
  StartGame(false);
  RenderFrames(2);
  GameController* game = GameController::Instance(engine);
  ASSERT_NE(game, nullptr);
  game->GetPlayerProfile()->SetMoney(250);
  engine::ImageRGBA hud = RenderFrames(2);
  Keep(hud, "hud_money_counter");
  const engine::Color gold{1.0f, 0.82f, 0.25f};
  auto isGold = [&](const uint8_t* p) { return test::HueNear(p, gold, 12) && test::ToHsv(p).v > 0.8f; };
  engine::Text& counter = *game->uiController->moneyTextAnchor->GetGameObject().GetComponent<engine::Text>();
  ASSERT_EQ(counter.text, "250$");
  const test::PixelRect counterRect = ImageRect(counter);
  EXPECT_GT(test::CountPixels(hud, counterRect, isGold), 60) << "gold digits on the counter";
  // The pill behind the digits darkens the town: its edge, left of the digits, is dark.
  const test::PixelRect pillEdge{counterRect.x0 + 6, counterRect.y0 + 20, counterRect.x0 + 14, counterRect.y1 - 20};
  const int edgePixels = (pillEdge.x1 - pillEdge.x0) * (pillEdge.y1 - pillEdge.y0);
  EXPECT_GT(test::CountPixels(hud, pillEdge, [](const uint8_t* p) { return test::ToHsv(p).v < 0.55f; }),
            edgePixels * 3 / 4);
  // The task list: each entry's white label is drawn in its own rectangle, one under the other.
  const auto& tasks = *game->uiController->displayedTasks;
  ASSERT_FALSE(tasks.empty());
  auto isWhite = [](const uint8_t* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
  int lastTop = -1;
  for (const auto& task : tasks) {
    const test::PixelRect label = ImageRect(*task->textObj);
    EXPECT_GT(test::CountPixels(hud, label, isWhite), 150) << task->textObj->text;
    EXPECT_GT(label.y0, lastTop) << "entries stack downwards";
    lastTop = label.y0;
  }

  game->Win();
  engine::ImageRGBA win = RenderFrames(90);  // past the screen's entrance
  Keep(win, "win_screen");
  auto* screen = engine.GetScene().FindAll<Source::UI::WinScreenView>().at(0);
  // The town is dimmed: a corner far from the card is dark.
  EXPECT_GT(test::CountPixels(win, {0, 0, 40, 40}, [](const uint8_t* p) { return test::ToHsv(p).v < 0.2f; }), 1500);
  EXPECT_EQ(test::CountPixels(win, counterRect, isGold), 0) << "the HUD is hidden behind the win screen";
  EXPECT_GT(test::CountPixels(win, ImageRect(*screen->rewardText), isGold), 150) << "the reward in gold";
  const engine::Color orange{1.0f, 0.69f, 0.13f};
  const test::PixelRect button = ImageRect(*screen->continueButton);
  const int buttonPixels = (button.x1 - button.x0) * (button.y1 - button.y0);
  EXPECT_GT(test::CountPixels(win, button, [&](const uint8_t* p) { return test::HueNear(p, orange, 12); }),
            buttonPixels / 2)
      << "the continue button in place";
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
}

}  // namespace
