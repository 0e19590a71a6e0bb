#pragma once
/// Render tests draw with real GL: one hidden SDL window (and its context) for the whole test
/// program, an engine per test with the OpenGL backend drawing into an off-screen target of a phone's
/// size, and helpers that judge the picture as a player would — by the colours in a region, not by a
/// hash. Run under a display (test.sh starts Xvfb when there is none); without one the tests fail.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/render/ImageFile.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace engine {
class SdlWindow;
class Material;
}  // namespace engine

namespace test {

/// The shared hidden window; null (with the reason in `error`) when no window can be opened.
engine::SdlWindow* SharedWindow(std::string& error);

struct PixelRect {
  int x0, y0, x1, y1;  // image pixels, y from the top, end exclusive
};

/// Hue in degrees, saturation and value (0..1) of an 8-bit pixel.
struct Hsv {
  float h, s, v;
};
Hsv ToHsv(const uint8_t* rgba);
/// Whether a pixel's hue lies within `tolerance` degrees of the colour's, and it is saturated.
bool HueNear(const uint8_t* rgba, const engine::Color& color, float tolerance = 18.0f);
int CountPixels(const engine::ImageRGBA& image, PixelRect rect, const std::function<bool(const uint8_t*)>& test);

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;

  RenderFixture();
  ~RenderFixture() override;
  void SetUp() override;

  engine::GameObject& Spawn(const std::string& name, engine::GameObject* parent = nullptr);
  /// A mesh renderer with a material of this shader and colour.
  engine::GameObject& SpawnMesh(const std::string& name, const std::string& mesh, const std::string& shader,
                                const engine::Color& color, engine::GameObject* parent = nullptr);
  engine::GameObject& SpawnCamera(const engine::Vec3& position, const engine::Vec3& eulerDegrees);
  /// Runs frames and returns what the last one drew.
  engine::ImageRGBA RenderFrames(int frames = 1);
  /// The screen position of a world point, as image pixels (y from the top).
  engine::Vec2 ToImage(const engine::Vec3& world) const;
  /// Writes the image to the build's render-output folder (for a look when a test fails).
  void Keep(const engine::ImageRGBA& image, const std::string& name) const;

  engine::Engine engine;
  engine::gl::GlRenderBackend* gl = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace test
