// Two engines in one process share nothing: one bakes an animation on its GL compute device, keeps
// the baked textures, registers the bake and draws a crowd cube lifted by it; the other engine, drawn
// before and after, finds none of that in its graphics, draws the same picture, and its objects'
// ids are the ones a fresh engine gives.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/animation/AnimationBaking.h"
#include "engine/loop/Engine.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/ComputeShader.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlComputeDevice.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "render/RenderFixture.h"

namespace {

using engine::Vec3;

constexpr int kWidth = 270, kHeight = 480;
constexpr float kLift = 2.5f;  // metres the baked pose raises the cube

engine::EngineOptions Options() {
  engine::EngineOptions options;
  options.jobs = engine::JobBackend::Inline;
  options.seed = 7;
  options.assetsRoot = TRADESFOLK_ASSETS;
  return options;
}

class TwoEngines : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_NE(test::SharedWindow(error), nullptr) << "render tests need a display with OpenGL 3.3: " << error;
  }

  /// The GL renderer on `e`, drawing off screen.
  static engine::gl::GlRenderBackend* StartGl(engine::Engine& e) {
    e.GetScreen().SetSize(kWidth, kHeight);
    auto backend = std::make_unique<engine::gl::GlRenderBackend>(e);
    const std::string failed = backend->Initialise();
    EXPECT_TRUE(failed.empty()) << failed;
    backend->SetOffscreenTarget(kWidth, kHeight);
    engine::gl::GlRenderBackend* gl = backend.get();
    e.SetRenderBackend(std::move(backend));
    return gl;
  }

  /// A camera and a crowd-shaded cube at the origin; the ids of the objects and components made.
  static std::vector<int32_t> Stage(engine::Engine& e) {
    engine::GameObject& cameraObject = e.GetScene().CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition(Vec3(0, 1.5f, -9));
    engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
    engine::GameObject& cube = e.GetScene().CreateObject("Cube");
    auto& r = cube.AddComponent<engine::MeshRenderer>();
    r.mesh = "Cube";
    auto material = std::make_shared<engine::Material>();
    material->shader = "Crowd";
    r.sharedMaterial = engine::AssetRef<engine::Material>(material);
    return {cameraObject.InstanceId(), camera.InstanceId(), cube.InstanceId(), r.InstanceId()};
  }

  static engine::ImageRGBA Draw(engine::Engine& e, engine::gl::GlRenderBackend& gl) {
    for (int i = 0; i < 3; ++i) e.Step(1.0f / 60.0f);
    return gl.Capture();
  }

  /// Bakes one clip "Idle" of two frames in which every vertex of the cube stands kLift higher, on
  /// the engine's current device, keeps its textures there and registers the bake for the crowd.
  static void BakeLiftedCube(engine::Engine& e) {
    engine::GraphicsContext& graphics = e.Graphics();
    const engine::MeshData& cube = *engine::MeshLibrary::Find("Cube");
    const int vertices = static_cast<int>(cube.vertices.size());
    const int width = engine::baking::NextPowerOfTwo(vertices), frames = 2;
    const engine::baking::ClipTextures textures =
        engine::baking::CreateClipTextures(graphics, "Probe", "Idle", width, frames, "tanTex");
    std::vector<engine::baking::VertInfo> records;
    for (int f = 0; f < frames; ++f) {
      for (const engine::MeshVertex& v : cube.vertices) {
        records.push_back({v.position + Vec3(0, kLift, 0), v.normal, Vec3(0)});
      }
    }
    ASSERT_TRUE(engine::baking::RunKernel(graphics, *engine::baking::InfoTexGen(graphics), vertices, frames, records,
                                          textures));
    engine::baking::Keep(graphics, textures);

    auto baked = std::make_shared<engine::BakedAnimation>();
    baked->mesh = "Cube";
    baked->width = width;
    baked->vertexCount = vertices;
    baked->AddClip("Idle", 1.0f, frames);
    for (auto [name, into] : {std::pair{"Probe.Idle.posTex", &baked->positions},
                              std::pair{"Probe.Idle.normTex", &baked->normals}}) {
      std::shared_ptr<engine::RenderTexture> kept = graphics.RenderTextures().Find(name);
      ASSERT_NE(kept, nullptr) << name;
      std::span<const uint8_t> texels = kept->Texels();
      ASSERT_EQ(texels.size(), into->size() * 2) << name;
      std::memcpy(into->data(), texels.data(), texels.size());
    }
    graphics.BakedAnimations().Register(baked);
  }
};

// The lowest image row (from the top) with a pixel of the cube, or -1: the crowd shader draws it in
// its characters' grey-white (no per-character colours are set), against the blue sky.
int LowestCubeRow(const engine::ImageRGBA& image) {
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      if (test::ToHsv(image.At(x, y)).s < 0.08f) return y;
    }
  }
  return -1;
}

TEST_F(TwoEngines, WhatOneBakesAndDrawsTheOtherNeverSees) {
  ASSERT_TRUE(engine::gl::GlComputeDevice::Supported()) << "Mesa's llvmpipe offers GL 4.5, compute included";
  engine::gl::GlComputeDevice gpu;  // outlives both engines and their textures

  engine::Engine second(Options());
  engine::gl::GlRenderBackend* secondGl = StartGl(second);
  const std::vector<int32_t> secondIds = Stage(second);
  EXPECT_EQ(secondIds, (std::vector<int32_t>{1, 2, 3, 4})) << "a scene counts its ids from 1";
  const engine::ImageRGBA before = Draw(second, *secondGl);
  ASSERT_GE(LowestCubeRow(before), 0) << "the cube is drawn";

  {
    engine::Engine first(Options());
    first.Graphics().SetDevice(&gpu);
    engine::gl::GlRenderBackend* firstGl = StartGl(first);
    for (int i = 0; i < 50; ++i) first.GetScene().CreateObject("Filler");  // ids the other must not follow
    Stage(first);
    BakeLiftedCube(first);
    const engine::ImageRGBA lifted = Draw(first, *firstGl);
    ASSERT_EQ(firstGl->ErrorCount(), 0) << firstGl->LastError();
    ASSERT_TRUE(gpu.LastError().empty()) << gpu.LastError();
    // The bake took effect where it was made: the cube stands higher (fewer rows from the top).
    EXPECT_LT(LowestCubeRow(lifted), LowestCubeRow(before) - 20);
    EXPECT_EQ(first.Graphics().RenderTextures().Names().size(), 3u);
    EXPECT_EQ(first.Graphics().BakedAnimations().Count(), 1u);
    EXPECT_NE(first.Graphics().FindComputeShader("AnimationInfoTexGen"), nullptr);

    engine::GraphicsContext& other = second.Graphics();
    EXPECT_TRUE(other.RenderTextures().Names().empty());
    EXPECT_EQ(other.BakedAnimations().Count(), 0u);
    EXPECT_EQ(other.FindComputeShader("AnimationInfoTexGen"), nullptr);
    EXPECT_EQ(other.ActiveTarget(), nullptr);
    EXPECT_EQ(&other.Device(), &other.Cpu());
    const engine::ImageRGBA after = Draw(second, *secondGl);
    EXPECT_EQ(LowestCubeRow(after), LowestCubeRow(before));
    EXPECT_TRUE(after.pixels == before.pixels) << "the other engine draws the same picture";

    first.GetScene().DestroyAllNow();
    first.Graphics().RenderTextures().Clear();  // on the GL device, while it is there
    first.SetRenderBackend(std::make_unique<engine::NullRenderBackend>());
  }

  engine::Engine third(Options());
  EXPECT_EQ(Stage(third), secondIds) << "ids do not depend on what ran before";
  second.GetScene().DestroyAllNow();
  second.SetRenderBackend(std::make_unique<engine::NullRenderBackend>());
}

}  // namespace
