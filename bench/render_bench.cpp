// The OpenGL renderer's frame time with a crowd, drawn in instanced batches and one renderer at a
// time. A hidden window draws into a 540 x 960 off-screen target (a phone held upright) a scene
// like the game's: the game's camera, a ground plane, a few buildings, and 1,000 / 5,000 / 20,000
// characters of the four trades spread over the visible ground, each with its blob shadow.
// A frame is engine.Step with the GL backend plus glFinish, so the GPU's work (here Mesa's
// llvmpipe) is counted. Prints a table and ends with one summary line:
//   render-summary drawcalls_5k=<n> instancing_speedup_20k=<x> ... build_ms_20k=<ms> drawn_of_5k=<n>
//                  grand_harbor_vertices_max=<n>
// (build_ms: RenderQueue::Build culled to the camera's view, as the backend runs it, over the job
// system; build_ms_20k_one_thread: the same on the calling thread alone; drawn_of_5k: the
// characters the main pass drew of the 5,000; grand_harbor_vertices_max: the most vertices the main
// pass drew in a frame of the shipped game's last level, Grand Harbor, played by the autopilot in a
// 390 x 844 window for 600 frames (300 with --quick), as the game itself reports it).
// `--quick` times fewer frames. RENDER_SHOTS=<folder> saves the last instanced frame of each size
// as a PNG there, to look at the scene. For profiling: RENDER_ONLY=<characters> times one size alone
// (FRAMES=<n> frames of each case).
// Needs a display with OpenGL 3.3 (Xvfb is enough).

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "Visual/Art/GameArt.h"
#include "WindowBench.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/InstanceBatch.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/Gl.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "support/AllocationCounter.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Trade {
  const char* mesh;
  Color color;
};
const Trade kTrades[] = {{"Worker_Builder", {0.95f, 0.63f, 0.03f}},
                         {"Worker_Cook", {0.90f, 0.22f, 0.20f}},
                         {"Worker_Medic", {0.25f, 0.65f, 0.84f}},
                         {"Worker_Farmer", {0.75f, 0.25f, 0.85f}}};

std::shared_ptr<engine::Material> MakeMaterial(const std::string& shader, const Color& color) {
  auto material = std::make_shared<engine::Material>();
  material->shader = shader;
  material->color = color;
  return material;
}

engine::MeshRenderer& AddRenderer(GameObject& o, const std::string& mesh,
                                  const std::shared_ptr<engine::Material>& material) {
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  r.sharedMaterial = engine::AssetRef<engine::Material>(material);
  return r;
}

/// The game's camera (14 m up, 12 m behind, looking 45 degrees down), a ground plane that covers
/// all of the view whatever size the "Plane" mesh has, and four buildings in their own materials.
void BuildTown(engine::Engine& e) {
  engine::Scene& scene = e.GetScene();
  GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition(Vec3(0, 14, -12));
  cameraObject.GetTransform().SetRotation(engine::QuatFromEuler(Vec3(45, 0, 0)));
  cameraObject.AddComponent<engine::Camera>();

  // 100 m square around the middle of the view, its top surface at y = 0.
  GameObject& ground = scene.CreateObject("Ground");
  AddRenderer(ground, "Plane", MakeMaterial("Lit", Color(0.45f, 0.78f, 0.35f)));
  if (const engine::MeshData* plane = engine::MeshLibrary::Find("Plane")) {
    const Vec3 extent = plane->boundsMax - plane->boundsMin;
    const Vec3 scale(extent.x > 1e-4f ? 100.0f / extent.x : 1.0f, 1.0f, extent.z > 1e-4f ? 100.0f / extent.z : 1.0f);
    const Vec3 centre = (plane->boundsMax + plane->boundsMin) * 0.5f;
    ground.GetTransform().SetLocalScale(scale);
    ground.GetTransform().SetPosition(Vec3(-centre.x * scale.x, -plane->boundsMax.y, 15.0f - centre.z * scale.z));
  }

  // Each building is a stage under its own root, as in a level; one is half revealed.
  const struct {
    Vec3 position, size;
    Color color;
    float reveal;
  } buildings[] = {{{-7, 0, 6}, {4, 3, 4}, {0.30f, 0.45f, 0.95f}, 0.0f},
                   {{7, 0, 12}, {5, 4, 4}, {0.85f, 0.55f, 0.35f}, 0.0f},
                   {{-5, 0, 22}, {6, 5, 5}, {0.70f, 0.70f, 0.75f}, 2.5f},
                   {{6, 0, 30}, {4, 6, 4}, {0.95f, 0.85f, 0.50f}, 0.0f}};
  for (const auto& b : buildings) {
    GameObject& root = scene.CreateObject("Building");
    root.GetTransform().SetPosition(b.position);
    GameObject& stage = scene.CreateObject("Stage", &root.GetTransform());
    stage.GetTransform().SetLocalPosition(Vec3(0, b.size.y * 0.5f, 0));
    stage.GetTransform().SetLocalScale(b.size);
    auto material = MakeMaterial("Lit", b.color);
    if (b.reveal > 0.0f) material->SetFloat("_DiscardFactor", b.reveal);
    AddRenderer(stage, "Cube", material);
  }
}

/// `count` characters, the four trades in turn, at random places of the ground the camera sees.
/// They are laid out as the game's crowd is: one slot each in an instance batch, a look per trade
/// (the trade's crowd-shaded body and a blob shadow under it, one material for all shadows), the
/// per-character values in the slot.
void AddCrowd(engine::Engine& e, int count) {
  engine::Scene& scene = e.GetScene();
  engine::Camera* camera = engine::Camera::Main(e);
  auto blobMaterial = MakeMaterial("BlobShadow", Color(0, 0, 0, 0.45f));
  engine::InstanceBatch& batch = scene.CreateObject("Crowd").AddComponent<engine::InstanceBatch>();
  for (const Trade& t : kTrades) {
    engine::InstanceBatch::Part body, shadow;
    body.mesh = t.mesh;
    body.material = engine::AssetRef<engine::Material>(MakeMaterial("Crowd", t.color));
    shadow.mesh = "Disc";
    shadow.material = engine::AssetRef<engine::Material>(blobMaterial);
    shadow.local = glm::scale(glm::translate(engine::Mat4(1.0f), Vec3(0, 0.01f, 0)), Vec3(0.8f, 1.0f, 0.8f));
    batch.AddLook({body, shadow});
  }
  batch.slots.reserve(static_cast<size_t>(count));
  engine::Random& random = e.GetRandom();
  for (int i = 0; i < count; ++i) {
    // Keep a place whose feet and head both fall inside the picture.
    Vec3 position;
    for (;;) {
      position = Vec3(random.Range(-16.0f, 16.0f), 0.0f, random.Range(-9.0f, 42.0f));
      const Vec3 feet = camera->WorldToScreenPoint(position, kWidth, kHeight);
      const Vec3 head = camera->WorldToScreenPoint(position + Vec3(0, 1.6f, 0), kWidth, kHeight);
      auto inside = [](const Vec3& p) { return p.z > 0.0f && p.x >= 0 && p.x < kWidth && p.y >= 0 && p.y < kHeight; };
      if (inside(feet) && inside(head)) break;
    }
    engine::InstanceBatch::Slot& slot = batch.slots.emplace_back();
    slot.look = static_cast<uint16_t>(static_cast<size_t>(i) % std::size(kTrades));
    slot.position = position;
    slot.rotation = engine::QuatFromEuler(Vec3(0, random.Range(0.0f, 360.0f), 0));
    slot.visible = true;
    // The two colour sets (colour, rim, specular), then _ColorLerp, _TexLerp, _Dance, _Length, _DT
    // and the walk phase. Half the crowd walks, the rest stands; a few cheer.
    const Color colours[] = {{0.75f, 0.75f, 0.75f}, {0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f},
                             {0.9f, 0.9f, 0.9f},    {0.3f, 0.3f, 0.1f}, {0.4f, 0.4f, 0.4f}};
    size_t k = 0;
    for (const Color& c : colours) {
      for (float v : {c.r, c.g, c.b, c.a}) slot.values[k++] = v;
    }
    for (float v : {0.0f, i % 2 == 0 ? 1.0f : 0.0f, i % 17 == 0 ? 1.0f : 0.0f, 1.25f, 0.0f,
                    engine::RenderQueue::WalkPhaseOf(static_cast<uint32_t>(i + 1))}) {
      slot.values[k++] = v;
    }
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

struct Result {
  int crowd = 0;
  bool instancing = false;
  int frames = 0;
  double frameMs = 0.0;     // median of engine.Step + glFinish
  double sceneCpuMs = 0.0;  // median of the backend's own CPU time for the 3D scene (before glFinish)
  double queueMs = 0.0;     // median of RenderQueue::Build alone on the same scene, over the job system
  double queueMsOneThread = 0.0;  // the same on the calling thread alone
  double allocationsPerFrame = 0.0;
  engine::RenderStats stats;
};

using Clock = std::chrono::steady_clock;
double MillisecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// The timed frames of one mode, gathered over several rounds.
struct Samples {
  std::vector<double> frameMs, sceneMs;
  long allocations = 0;
  engine::RenderStats stats;
};

void TimeFrames(engine::Engine& e, engine::gl::GlRenderBackend& gl, int frames, Samples& out) {
  for (int i = 0; i < frames; ++i) {
    long frameAllocations = 0;
    const auto t0 = Clock::now();
    {
      // What the frame allocates on the C++ side (the GL driver's own allocations are not counted).
      const test::AllocationCounter allocations;
      e.Step(1.0f / 60.0f);
      glFinish();
      frameAllocations = allocations.Count();
    }
    out.frameMs.push_back(MillisecondsSince(t0));
    out.allocations += frameAllocations;
    out.sceneMs.push_back(gl.Stats().sceneMilliseconds);
  }
  out.stats = gl.Stats();
}

/// One engine per crowd size with the GL backend drawing off-screen. Instanced and one-at-a-time
/// frames alternate in rounds, so both see the same load on the machine (llvmpipe draws on every
/// core, and the times follow whatever else runs); then the CPU batcher is timed alone.
std::vector<Result> MeasureCrowd(int crowd, int framesOn, int framesOff, int rounds) {
  engine::EngineOptions options;
  options.seed = 7;
  options.jobs = engine::JobBackend::Inline;
  engine::Engine e(options);
  e.GetScreen().SetSize(kWidth, kHeight);
  auto backend = std::make_unique<engine::gl::GlRenderBackend>(e);
  if (std::string error = backend->Initialise(); !error.empty()) {
    fmt::print(stderr, "the OpenGL renderer did not start: {}\n", error);
    std::exit(1);
  }
  backend->SetOffscreenTarget(kWidth, kHeight);
  engine::gl::GlRenderBackend& gl = *backend;
  e.SetRenderBackend(std::move(backend));
  BuildTown(e);
  AddCrowd(e, crowd);

  // Untimed: the first frame uploads the meshes and sizes the instance buffer.
  for (int i = 0; i < 2; ++i) {
    e.Step(1.0f / 60.0f);
    glFinish();
  }
  Samples on, off;
  for (int round = 0; round < rounds; ++round) {
    gl.SetInstancing(true);
    TimeFrames(e, gl, framesOn, on);
    gl.SetInstancing(false);
    TimeFrames(e, gl, framesOff, off);
  }
  if (gl.ErrorCount() > 0) {
    fmt::print(stderr, "GL errors while drawing {} characters: {}\n", crowd, gl.LastError());
    std::exit(1);
  }
  if (const char* folder = std::getenv("RENDER_SHOTS")) {
    gl.SetInstancing(true);
    e.Step(1.0f / 60.0f);
    std::string error;
    const auto path = std::filesystem::path(folder) / fmt::format("render_bench_{}.png", crowd);
    if (!gl.SaveScreenshot(path, error)) fmt::print(stderr, "{}\n", error);
  }

  // Built as the backend builds it, culled to the camera's view: over the game's job system, and on
  // one thread, alternately, so both see the same load on the machine.
  const auto resolve = [](std::string_view name) { return engine::MeshLibrary::Find(name); };
  engine::RenderQueue queue(resolve), oneThread(resolve);
  const std::unique_ptr<engine::JobSystem> jobs = engine::CreateJobSystem(engine::DefaultJobBackend());
  queue.SetJobs(jobs.get());
  std::vector<double> queueMs, oneThreadMs;
  const engine::Camera* camera = engine::Camera::Main(e);
  const engine::Mat4 view =
      camera->ProjectionMatrix(static_cast<float>(kWidth) / static_cast<float>(kHeight)) * camera->ViewMatrix();
  for (int i = 0; i < 11; ++i) {
    auto t0 = Clock::now();
    queue.Build(e.GetScene(), &view);
    queueMs.push_back(MillisecondsSince(t0));
    t0 = Clock::now();
    oneThread.Build(e.GetScene(), &view);
    oneThreadMs.push_back(MillisecondsSince(t0));
  }
  const double queueMedian = Median(queueMs);
  const double oneThreadMedian = Median(oneThreadMs);

  std::vector<Result> results;
  for (const Samples* s : {&on, &off}) {
    Result r;
    r.crowd = crowd;
    r.instancing = s == &on;
    r.frames = static_cast<int>(s->frameMs.size());
    r.frameMs = Median(s->frameMs);
    r.sceneCpuMs = Median(s->sceneMs);
    r.queueMs = queueMedian;
    r.queueMsOneThread = oneThreadMedian;
    r.allocationsPerFrame = static_cast<double>(s->allocations) / r.frames;
    r.stats = s->stats;
    results.push_back(r);
  }
  // The GL objects go while the context is current.
  e.GetScene().DestroyAllNow();
  e.SetRenderBackend(std::make_unique<engine::NullRenderBackend>());
  return results;
}

/// The most vertices the shipped game drew in a frame of Grand Harbor (the eighth level), autoplayed
/// for `frames` frames in a phone-sized window; -1, having said why, when the game did not run.
long long GrandHarborVerticesMax(int frames) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / fmt::format("render_bench_grand_harbor_{}", ::getpid());
  std::filesystem::create_directories(data);
  {
    auto prefs = engine::SqlitePreferenceStore::Open(data / "prefs.db");
    if (!prefs) {
      fmt::print(stderr, "cannot write a profile in {}\n", data.string());
      return -1;
    }
    prefs->SetInt("GAME_LEVEL", 7);
    prefs->Flush();
  }
  // A screenshot run steps the frames at a fixed rate as fast as they draw, so the run repeats.
  const std::string command =
      fmt::format("'{}' --data-dir '{}' --autoplay --seed 2 --mute --width 390 --height 844 --frames {} "
                  "--screenshot '{}' 2>&1",
                  TRADESFOLK_GAME, data.string(), frames, (data / "last.png").string());
  long long most = -1;
  bool grandHarbor = false;
  if (FILE* out = ::popen(command.c_str(), "r")) {
    char line[4096];
    const std::regex vertices("most vertices in a frame ([0-9]+)");
    std::cmatch m;
    while (std::fgets(line, sizeof line, out)) {
      if (std::strstr(line, "\"Grand Harbor\"")) grandHarbor = true;
      if (std::regex_search(line, m, vertices)) most = std::stoll(m[1].str());
    }
    ::pclose(out);
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  if (most < 0 || !grandHarbor) {
    fmt::print(stderr, "the game did not {}: {}\n", most < 0 ? "report its vertices" : "play Grand Harbor", command);
    return -1;
  }
  return most;
}

/// A whole decimal number within [min, max], or false.
bool ParseCount(const char* text, long min, long max, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < min || value > max) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  Visual::Art::RegisterGameArt();
  const std::optional<bool> quickOption = bench::ParseQuickOption(argc, argv);
  if (!quickOption) return 2;
  const bool quick = *quickOption;
  auto window = bench::CreateHiddenWindow("render_bench", kWidth, kHeight);
  if (!window) return 1;

  if (const char* only = std::getenv("RENDER_ONLY")) {
    const char* framesText = std::getenv("FRAMES");
    int crowd = 0, frames = 10;
    if (!ParseCount(only, 0, 1000000, crowd) || (framesText && !ParseCount(framesText, 1, 100000, frames))) {
      fmt::print(stderr,
                 "RENDER_ONLY must be a number of characters from 0 to 1000000 and FRAMES a number of frames "
                 "from 1 to 100000; got RENDER_ONLY='{}' FRAMES='{}'\n",
                 only, framesText ? framesText : "");
      return 2;
    }
    for (const Result& r : MeasureCrowd(crowd, frames, frames, 1)) {
      fmt::print("{} characters, instancing {}: {:.2f} ms / frame, {} draw calls; queue build {:.3f} ms over the job "
                 "system, {:.3f} ms on one thread\n",
                 r.crowd, r.instancing ? "on" : "off", r.frameMs, r.stats.drawCalls, r.queueMs, r.queueMsOneThread);
    }
    return 0;
  }
  // Frames per round, instanced and not: fewer for the slow cases, never none.
  const int rounds = quick ? 1 : 4;
  const struct {
    int crowd, framesOn, framesOff;
  } sizes[] = {{1000, quick ? 10 : 30, quick ? 5 : 15},
               {5000, quick ? 8 : 20, quick ? 3 : 8},
               {20000, quick ? 4 : 10, quick ? 2 : 4}};
  fmt::print("{:>7} {:>10} {:>7} {:>10} {:>10} {:>10} {:>11} {:>11} {:>12} {:>13}\n", "crowd", "instancing", "frames",
             "frame ms", "scene cpu", "queue ms", "draw calls", "crowd draws", "shadow draws", "allocs/frame");
  std::vector<Result> all;
  for (const auto& s : sizes) {
    for (const Result& r : MeasureCrowd(s.crowd, s.framesOn, s.framesOff, rounds)) {
      fmt::print("{:>7} {:>10} {:>7} {:>10.2f} {:>10.2f} {:>10.2f} {:>11} {:>11} {:>12} {:>13.1f}\n", r.crowd,
                 r.instancing ? "on" : "off", r.frames, r.frameMs, r.sceneCpuMs, r.queueMs, r.stats.drawCalls,
                 r.stats.crowdDrawCalls, r.stats.shadowDrawCalls, r.allocationsPerFrame);
      if (r.stats.crowdInstances != r.crowd) {
        fmt::print(stderr, "{} characters placed but {} drawn: is a trade's mesh missing from the mesh library?\n",
                   r.crowd, r.stats.crowdInstances);
        return 1;
      }
      all.push_back(r);
    }
  }
  auto resultFor = [&](int crowd, bool instancing) -> const Result& {
    return *std::find_if(all.begin(), all.end(),
                         [&](const Result& r) { return r.crowd == crowd && r.instancing == instancing; });
  };
  const Result& on5k = resultFor(5000, true);
  const Result& on20k = resultFor(20000, true);
  const Result& off20k = resultFor(20000, false);
  const double speedup20k = off20k.frameMs / on20k.frameMs;
  const long long grandHarbor = GrandHarborVerticesMax(quick ? 300 : 600);
  if (grandHarbor < 0) return 1;
  fmt::print("Grand Harbor, autoplayed: at most {} vertices in a frame\n", grandHarbor);
  fmt::print("\nframe time at 20,000 characters: {:.1f} ms instanced, {:.1f} ms one renderer at a time ({:.2f}x)\n",
             on20k.frameMs, off20k.frameMs, speedup20k);
  fmt::print(
      "frame ms: engine.Step + glFinish; scene cpu: the backend's CPU time for the 3D scene (GL calls "
      "included, before glFinish); queue ms: RenderQueue::Build alone; draw calls: the main pass, shadow "
      "draws apart\n");
  fmt::print(
      "render-summary drawcalls_5k={} instancing_speedup_20k={:.2f} crowd_drawcalls_5k={} frame_ms_20k={:.2f} "
      "frame_ms_20k_off={:.2f} queue_ms_20k={:.2f} allocs_per_frame_20k={:.1f} build_ms_20k={:.2f} build_ms_20k_one_thread={:.2f} "
      "drawn_of_5k={} "
      "grand_harbor_vertices_max={}\n",
      on5k.stats.drawCalls, speedup20k, on5k.stats.crowdDrawCalls, on20k.frameMs, off20k.frameMs, on20k.queueMs,
      on20k.allocationsPerFrame, on20k.queueMs, on20k.queueMsOneThread, on5k.stats.crowdInstances, grandHarbor);
  return 0;
}
