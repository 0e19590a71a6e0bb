// What baked animation buys the crowd. Two parts, one run:
//  1. Baking: the time to bake each shipped worker's clips (idle, walk, cheer) on the CPU kernel,
//     and on the GL compute kernel when the context has one.
//  2. Drawing: a frame of 1,000 and 5,000 walking workers, drawn from baked textures (one instanced
//     draw per trade) against skinned on the CPU (every character's animator and BakeMesh, its pose
//     uploaded and drawn on its own). A frame is engine.Step with the GL backend plus glFinish, so
//     Mesa's llvmpipe work counts. Ends with one line:
//       animation-summary bake_ms=<all four> skinned_over_baked_1k=<x> skinned_over_baked_5k=<x>
// `--quick` times fewer frames. Needs a display with OpenGL 3.3 (Xvfb is enough).

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "CharacterAnimationFiles.h"
#include "Visual/Art/GameArt.h"
#include "WindowBench.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/render/BakedAnimation.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlComputeDevice.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vec3;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
const char* const kMeshes[] = {"Worker_Builder", "Worker_Cook", "Worker_Medic", "Worker_Farmer"};

double Ms(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

/// Median milliseconds to bake one character on `device` (null: the CPU), over `runs` bakes.
double BakeMs(const char* mesh, int runs, engine::GraphicsDevice* device) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    std::string error;
    if (!CharacterAnimationFiles::Bake(mesh, error, {}, device)) {
      fmt::print(stderr, "{}: {}\n", mesh, error);
      return -1.0;
    }
    times.push_back(Ms(t0));
  }
  return Median(times);
}

enum class Mode { Static, Baked, CpuSkinned };

/// Median frame time of `count` walking workers in a grid under the game's camera, the crowd
/// playing `bakes` (none: drawn unanimated).
double FrameMs(Mode mode, int count, int frames, engine::RenderStats& stats,
               const std::vector<std::shared_ptr<const engine::BakedAnimation>>& bakes) {
  engine::EngineOptions options;
  options.jobs = engine::JobBackend::Inline;
  options.seed = 5;
  engine::Engine e(options);
  for (const auto& b : bakes) e.Graphics().BakedAnimations().Register(b);
  e.GetScreen().SetSize(kWidth, kHeight);
  auto backend = std::make_unique<engine::gl::GlRenderBackend>(e);
  if (std::string error = backend->Initialise(); !error.empty()) {
    fmt::print(stderr, "renderer: {}\n", error);
    return -1.0;
  }
  backend->SetOffscreenTarget(kWidth, kHeight);
  engine::gl::GlRenderBackend* gl = backend.get();
  e.SetRenderBackend(std::move(backend));

  engine::GameObject& cameraObject = e.GetScene().CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition(Vec3(0, 14, -12));
  cameraObject.GetTransform().SetRotation(engine::QuatFromEuler(Vec3(45, 0, 0)));
  cameraObject.AddComponent<engine::Camera>();

  const int texLerp = engine::ShaderProperty::PropertyToID("_TexLerp");
  std::vector<std::shared_ptr<engine::Material>> materials;
  for (size_t t = 0; t < std::size(kMeshes); ++t) {
    auto m = std::make_shared<engine::Material>();
    m->shader = "Crowd";
    m->color = engine::Color(0.3f + 0.2f * static_cast<float>(t), 0.6f, 0.4f);
    materials.push_back(m);
  }
  auto controller = engine::AnimationLibrary::FindController("Humanoid");
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    const size_t trade = static_cast<size_t>(i) % std::size(kMeshes);
    engine::GameObject& o = e.GetScene().CreateObject(kMeshes[trade]);
    o.GetTransform().SetPosition(Vec3((static_cast<float>(i % side) / static_cast<float>(side) - 0.5f) * 30.0f, 0.0f,
                                      static_cast<float>(i / side) / static_cast<float>(side) * 40.0f - 6.0f));
    if (mode != Mode::CpuSkinned) {
      auto& r = o.AddComponent<engine::MeshRenderer>();
      r.mesh = kMeshes[trade];
      r.sharedMaterial = engine::AssetRef<engine::Material>(materials[trade]);
      r.EditPropertyBlock().SetFloat(texLerp, 1.0f);
    } else {
      auto& r = o.AddComponent<engine::SkinnedMeshRenderer>();
      r.SetSharedMesh(engine::MeshLibrary::Find(kMeshes[trade]));
      r.sharedMaterial = engine::AssetRef<engine::Material>(materials[trade]);
      auto& animator = o.AddComponent<engine::Animator>();
      animator.SetController(controller);
      animator.Play("Walk", 0, static_cast<float>(i % 7) / 7.0f);
    }
  }
  for (int i = 0; i < 3; ++i) e.Step(1.0f / 60.0f);  // warm-up: uploads, shader compiles
  glFinish();
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = Clock::now();
    e.Step(1.0f / 60.0f);
    glFinish();
    times.push_back(Ms(t0));
  }
  stats = gl->Stats();
  e.GetScene().DestroyAllNow();
  e.SetRenderBackend(std::make_unique<engine::NullRenderBackend>());
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  Visual::Art::RegisterGameArt();
  const std::optional<bool> quickOption = bench::ParseQuickOption(argc, argv);
  if (!quickOption) return 2;
  const bool quick = *quickOption;
  auto window = bench::CreateHiddenWindow("animation_bench", kWidth, kHeight);
  if (!window) return 1;

  const int runs = quick ? 2 : 7;
  fmt::print("{:<16} {:>12} {:>12}\n", "bake", "cpu ms", "gl ms");
  double totalCpu = 0.0;
  engine::gl::GlComputeDevice gpu;
  const bool haveCompute = engine::gl::GlComputeDevice::Supported();
  for (const char* mesh : kMeshes) {
    const double cpu = BakeMs(mesh, runs, nullptr);
    double onGpu = -1.0;
    if (haveCompute) onGpu = BakeMs(mesh, runs, &gpu);
    if (cpu < 0.0) return 1;
    totalCpu += cpu;
    fmt::print("{:<16} {:>12.2f} {:>12}\n", mesh, cpu, onGpu < 0.0 ? std::string("-") : fmt::format("{:.2f}", onGpu));
  }

  // The crowd plays what the shipped characters bake to.
  std::vector<std::shared_ptr<const engine::BakedAnimation>> bakes;
  for (const char* mesh : kMeshes) {
    std::string error;
    auto baked = CharacterAnimationFiles::Bake(mesh, error);
    if (!baked) {
      fmt::print(stderr, "cannot bake {}: {}\n", mesh, error);
      return 1;
    }
    bakes.push_back(std::move(baked));
  }
  // "static" draws the same crowd unanimated (no bakes registered): what drawing alone costs, so the
  // animation's own share of each frame can be told apart from rasterising the characters.
  fmt::print("\n{:>7} {:>11} {:>11} {:>12} {:>8} {:>13} {:>13} {:>8}\n", "crowd", "static ms", "baked ms", "skinned ms",
             "ratio", "baked anim", "skinned anim", "ratio");
  double ratios[2] = {0.0, 0.0}, netRatios[2] = {0.0, 0.0};
  const int counts[2] = {1000, 5000};
  for (int k = 0; k < 2; ++k) {
    engine::RenderStats staticStats, bakedStats, skinnedStats;
    const double still = FrameMs(Mode::Static, counts[k], quick ? 5 : 20, staticStats, {});
    const double baked = FrameMs(Mode::Baked, counts[k], quick ? 5 : 20, bakedStats, bakes);
    const double skinned = FrameMs(Mode::CpuSkinned, counts[k], quick ? 3 : 8, skinnedStats, bakes);
    if (still <= 0.0 || baked <= 0.0 || skinned <= 0.0) return 1;
    ratios[k] = skinned / baked;
    // The animation's share: the frame over the unanimated one (at least a tenth of a millisecond).
    const double bakedAnim = std::max(baked - still, 0.1), skinnedAnim = std::max(skinned - still, 0.1);
    netRatios[k] = skinnedAnim / bakedAnim;
    fmt::print("{:>7} {:>11.2f} {:>11.2f} {:>12.2f} {:>7.1f}x {:>13.2f} {:>13.2f} {:>7.1f}x\n", counts[k], still, baked,
               skinned, ratios[k], bakedAnim, skinnedAnim, netRatios[k]);
  }
  fmt::print(
      "frame ms: engine.Step + glFinish, median; anim: the frame over the static one; draws: baked {} a frame, "
      "skinned one per character\n",
      std::size(kMeshes));
  fmt::print(
      "\nanimation-summary bake_ms={:.1f} skinned_over_baked_1k={:.2f} skinned_over_baked_5k={:.2f} "
      "animation_cost_ratio_1k={:.2f} animation_cost_ratio_5k={:.2f}\n",
      totalCpu, ratios[0], ratios[1], netRatios[0], netRatios[1]);
  return 0;
}
