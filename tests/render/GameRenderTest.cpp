// The shipped game drawn with real GL: a long run without a GL error, and the floating joystick
// driven by synthetic mouse events through SDL.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "Source/Controllers/AutoPilot.h"
#include "Source/Controllers/GameController.h"
#include "engine/platform/sdl/SdlWindow.h"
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
  EXPECT_GT(test::CountPixels(image, {0, 0, kWidth, kHeight}, [&](const uint8_t* p) { return test::HueNear(p, grass, 25); }),
            kWidth * kHeight / 4);
  const engine::Color sky{0.45f, 0.70f, 0.95f};
  EXPECT_LT(test::CountPixels(image, {0, kHeight / 3, kWidth, kHeight}, [&](const uint8_t* p) { return test::HueNear(p, sky, 12); }),
            kWidth * kHeight / 20);
}

TEST_F(GameRenderTest, DraggingTheMouseUpTheScreenWalksTheLeaderForward) {
  StartGame(false);
  for (int i = 0; i < 10; ++i) WindowFrame();
  GameController* game = GameController::Instance();
  ASSERT_NE(game, nullptr);
  const Vec3 start = GameController::PlayerPosition();

  // Press in the lower middle of the screen and drag 120 px up (window points, y down).
  PushMouse(SDL_MOUSEBUTTONDOWN, 270, 700);
  WindowFrame();
  for (int i = 1; i <= 6; ++i) {
    PushMouse(SDL_MOUSEMOTION, 270, 700 - 20 * i);
    WindowFrame();
  }
  for (int i = 0; i < 60; ++i) WindowFrame();
  const Vec3 held = GameController::PlayerPosition();
  PushMouse(SDL_MOUSEBUTTONUP, 270, 580);
  for (int i = 0; i < 30; ++i) WindowFrame();
  const Vec3 released = GameController::PlayerPosition();

  // Up the screen is forward: the camera looks along +z, so the leader walked toward +z.
  EXPECT_GT(held.z - start.z, 1.0f) << "start z " << start.z << ", held z " << held.z;
  EXPECT_LT(std::fabs(held.x - start.x), 0.5f * (held.z - start.z));
  // Once the button is up the leader stops.
  for (int i = 0; i < 10; ++i) WindowFrame();
  EXPECT_NEAR(GameController::PlayerPosition().z, released.z, 0.05f);
}

}  // namespace
