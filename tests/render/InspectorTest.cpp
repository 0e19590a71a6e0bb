#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/Inspector.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "render/RenderFixture.h"

namespace {

/// The inspector on the shared hidden window, wired as the app wires it: every event through its
/// filter, keys with no game meaning through its key handler.
class InspectorTest : public test::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    window = test::SharedWindow(error);
    inspector = engine::Inspector::Create(*window, error);
    ASSERT_NE(inspector, nullptr) << error;
    window->SetEventFilter([this](const SDL_Event& e) { return inspector->Swallows(e); });
    window->SetKeyHandler([this](int key) { inspector->HandleKey(key); });
  }
  void TearDown() override {
    // The window outlives the test; the inspector does not.
    if (window) {
      window->SetEventFilter(nullptr);
      window->SetKeyHandler(nullptr);
    }
    inspector.reset();
  }

  void PushKey(SDL_Keycode key, SDL_Scancode code) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = key;
      e.key.keysym.scancode = code;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    window->PumpEvents(engine);
  }

  void PushClick(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    window->PumpEvents(engine);
  }

  size_t PointerDowns() {
    size_t downs = 0;
    for (const engine::PointerEvent& e : engine.Input().Pointers().Events()) {
      if (e.phase == engine::PointerPhase::Down) ++downs;
    }
    return downs;
  }

  /// The window's own framebuffer, where the inspector draws, as rows from the bottom.
  std::vector<uint8_t> ReadWindow(int& width, int& height) {
    SDL_GL_GetDrawableSize(window->Handle(), &width, &height);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  void ClearWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  /// Lit pixels in a rectangle given from the top-left, as the inspector's window is placed.
  static int LitPixels(const std::vector<uint8_t>& pixels, int width, int height, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1 && y < height; ++y) {
      const uint8_t* row = pixels.data() + static_cast<size_t>(height - 1 - y) * width * 4;
      for (int x = x0; x < x1 && x < width; ++x) {
        if (row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2] > 30) ++lit;
      }
    }
    return lit;
  }

  engine::SdlWindow* window = nullptr;
  std::unique_ptr<engine::Inspector> inspector;
};

TEST_F(InspectorTest, F1TogglesItAndOtherKeysDoNot) {
  EXPECT_FALSE(inspector->Shown()) << "hidden at start";
  PushKey(SDLK_F1, SDL_SCANCODE_F1);
  EXPECT_TRUE(inspector->Shown());
  PushKey(SDLK_F2, SDL_SCANCODE_F2);
  EXPECT_TRUE(inspector->Shown());
  PushKey(SDLK_F1, SDL_SCANCODE_F1);
  EXPECT_FALSE(inspector->Shown());
}

TEST_F(InspectorTest, AClickOnItsPanelIsItsOwnAndOtherClicksReachTheGame) {
  PushClick(200, 300);
  EXPECT_EQ(PointerDowns(), 1u) << "hidden, it takes nothing";
  inspector->SetShown(true);
  RenderFrames(1);
  inspector->Draw(engine);
  // The frame handed the first click to the game and emptied the queue.
  ASSERT_EQ(PointerDowns(), 0u);
  PushClick(200, 300);
  EXPECT_EQ(PointerDowns(), 0u) << "its window opens at the top left: the click is on it";
  PushClick(500, 900);
  EXPECT_EQ(PointerDowns(), 1u) << "beside its window, the click is the game's";
}

TEST_F(InspectorTest, DrawsItsPanelsOverTheFrameOnlyWhileShown) {
  RenderFrames(2);
  int width = 0, height = 0;

  ClearWindow();
  inspector->Draw(engine);
  std::vector<uint8_t> hidden = ReadWindow(width, height);
  ASSERT_GT(width, 0);
  EXPECT_EQ(LitPixels(hidden, width, height, 0, 0, width, height), 0) << "hidden, it draws nothing";

  inspector->SetShown(true);
  ClearWindow();
  inspector->Draw(engine);
  std::vector<uint8_t> shown = ReadWindow(width, height);
  // Its window opens at the top left, 400 points wide, and leaves the right of a 540-point window free.
  const float scale = window->PixelScale();
  const int panelRight = static_cast<int>(400 * scale);
  EXPECT_GT(LitPixels(shown, width, height, 0, 0, panelRight, height / 2), panelRight * height / 20)
      << "the panels cover the top left of the window";
  EXPECT_EQ(LitPixels(shown, width, height, static_cast<int>(420 * scale), 0, width, height), 0)
      << "the game stays visible beside them";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
