/*
 * Opens one hidden window for the whole program and gives each test an engine whose OpenGL backend
 * draws into an off-screen target. A test spawns objects, steps the engine through RenderFrames
 * and gets the picture back as an image. The colour helpers then judge regions of it by hue. SetUp
 * must have succeeded before anything touches `gl`, and SpawnCamera must run before ToImage.
 */
#include "render/RenderFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace test {

// Both statics are initialised once, on the first call, so a failed attempt is not repeated: later
// calls return the same null and the same reason. `failure` is declared first because the window's
// initialiser writes to it.
engine::SdlWindow* SharedWindow(std::string& error) {
  static std::string failure;
  static std::unique_ptr<engine::SdlWindow> window = [] {
    engine::WindowOptions options;
    options.width = 540;
    options.height = 960;
    options.hidden = true;
    return engine::SdlWindow::Create(options, failure);
  }();
  error = failure;
  return window.get();
}

Hsv ToHsv(const uint8_t* p) {
  float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
  float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  float h = 0.0f;
  if (d > 1e-6f) {
    // With red largest and blue above green this is negative: (255, 0, 64) gives about -15, which
    // the wrap below turns into 345 degrees.
    if (mx == r)
      h = 60.0f * std::fmod((g - b) / d, 6.0f);
    else if (mx == g)
      h = 60.0f * ((b - r) / d + 2.0f);
    else
      h = 60.0f * ((r - g) / d + 4.0f);
  }
  if (h < 0.0f) h += 360.0f;
  return Hsv{h, mx > 0.0f ? d / mx : 0.0f, mx};
}

bool HueNear(const uint8_t* p, const engine::Color& color, float tolerance) {
  uint8_t c[4] = {static_cast<uint8_t>(color.r * 255), static_cast<uint8_t>(color.g * 255),
                  static_cast<uint8_t>(color.b * 255), 255};
  Hsv a = ToHsv(p), b = ToHsv(c);
  // Hue is a circle, so the shorter way round counts: 350 and 10 differ by 340 directly, but by 20
  // across zero.
  float dh = std::fabs(a.h - b.h);
  dh = std::min(dh, 360.0f - dh);
  // Greys get hue 0 from ToHsv and would pass as red, so pale or very dark pixels are refused
  // whatever their hue.
  return a.s > 0.3f && a.v > 0.15f && dh <= tolerance;
}

// The rectangle is clipped to the image, so one partly outside is safe to pass, and an empty or
// inverted one counts 0.
int CountPixels(const engine::ImageRGBA& image, PixelRect r, const std::function<bool(const uint8_t*)>& test) {
  int count = 0;
  for (int y = std::max(0, r.y0); y < std::min(image.height, r.y1); ++y) {
    for (int x = std::max(0, r.x0); x < std::min(image.width, r.x1); ++x) {
      if (test(image.At(x, y))) ++count;
    }
  }
  return count;
}

namespace {
engine::EngineOptions RenderEngineOptions() {
  engine::EngineOptions options;
  options.jobs = engine::JobBackend::Inline;
  options.seed = 99;
  options.assetsRoot = TRADESFOLK_ASSETS;
  return options;
}
}  // namespace

RenderFixture::RenderFixture() : engine(RenderEngineOptions()) {}

RenderFixture::~RenderFixture() {
  // The GL objects go while the shared context is current.
  engine.GetScene().DestroyAllNow();
  engine.SetRenderBackend(std::make_unique<engine::NullRenderBackend>());
}

// A failed ASSERT leaves only this function, with `gl` still null, so a derived SetUp has to check
// HasFatalFailure before going on.
void RenderFixture::SetUp() {
  std::string error;
  engine::SdlWindow* window = SharedWindow(error);
  ASSERT_NE(window, nullptr) << "render tests need a display with OpenGL 3.3: " << error;
  engine.GetScreen().SetSize(kWidth, kHeight);
  auto backend = std::make_unique<engine::gl::GlRenderBackend>(engine);
  std::string failed = backend->Initialise();
  ASSERT_TRUE(failed.empty()) << failed;
  backend->SetOffscreenTarget(kWidth, kHeight);
  // Taken before the move below empties `backend`; the pointer is borrowed, not owned.
  gl = backend.get();
  engine.SetRenderBackend(std::move(backend));
}

engine::GameObject& RenderFixture::Spawn(const std::string& name, engine::GameObject* parent) {
  return engine.GetScene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
}

engine::GameObject& RenderFixture::SpawnMesh(const std::string& name, const std::string& mesh,
                                             const std::string& shader, const engine::Color& color,
                                             engine::GameObject* parent) {
  engine::GameObject& o = Spawn(name, parent);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  auto material = std::make_shared<engine::Material>();
  material->shader = shader;
  material->color = color;
  r.sharedMaterial = engine::AssetRef<engine::Material>(material);
  return o;
}

// Each call repoints `camera`, so ToImage projects through the camera spawned last.
engine::GameObject& RenderFixture::SpawnCamera(const engine::Vec3& position, const engine::Vec3& euler) {
  engine::GameObject& o = Spawn("Main Camera");
  o.SetTag("MainCamera");
  o.GetTransform().SetPosition(position);
  o.GetTransform().SetRotation(engine::QuatFromEuler(euler));
  camera = &o.AddComponent<engine::Camera>();
  return o;
}

engine::ImageRGBA RenderFixture::RenderFrames(int frames) {
  for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60.0f);
  return gl->Capture();
}

// Screen y runs up from the bottom and image rows run down: a point at screen y 960 lands on row
// 0.
engine::Vec2 RenderFixture::ToImage(const engine::Vec3& world) const {
  engine::Vec3 p = camera->WorldToScreenPoint(world, kWidth, kHeight);
  return engine::Vec2(p.x, kHeight - p.y);
}

void RenderFixture::Keep(const engine::ImageRGBA& image, const std::string& name) const {
  std::string error;
  // Into the build tree, wherever the test program is started from, so no picture lands in the sources.
  (void)engine::SavePng(std::filesystem::path(TRADESFOLK_RENDER_OUTPUT) / (name + ".png"), image, error);
}

}  // namespace test
