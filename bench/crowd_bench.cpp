// The crowd's frame pipeline at 1,000, 10,000 and 100,000 workers spread over a grid of areas
// (about 80 workers to a 10 x 10 m area), against the same pipeline with the jobs as written.
// Prints a table and ends with one summary line:
//   crowd-summary speedup_10k=<x> growth_10k_100k=<y> allocs_per_frame=<n> detour_ratio_10k=<z>
// `--quick` times fewer frames. For profiling: CROWD_ONLY=<workers> times one size alone (FRAMES=<n>
// frames of it), and
// STAGES=1 prints the time of every step of every frame, CROWD_JOBS=tbb|threads|inline picks the
// job system.

#include <fmt/format.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>

#include <nlohmann/json.hpp>

#include "BoundsData.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Extensions_And_Helpers/RandomHelpers.h"
#include "Source/Level.h"
#include "Source/PlayerView.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "DetourReference.h"

// Every heap allocation of the process is counted, to check that a frame allocates nothing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // our new is malloc, so our delete is free
static std::atomic<long> g_allocations{0};
void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using Source::Controllers::CrowdController;
using Source::Controllers::GameController;
using Source::Enums::EWorkerTypes;

/// Areas along each side of the square level for this many workers.
int AreasPerSide(int workers) { return std::max(4, static_cast<int>(std::ceil(std::sqrt(workers / 80.0)))); }

std::string CrowdLevel(int workers) {
  const int side = AreasPerSide(workers);
  nlohmann::json children = nlohmann::json::array(), starts = nlohmann::json::array();
  auto id = [](int x, int z) { return "a" + std::to_string(x) + "_" + std::to_string(z); };
  for (int x = 0; x < side; ++x) {
    for (int z = 0; z < side; ++z) {
      nlohmann::json links = nlohmann::json::array();
      for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (x + dx >= 0 && x + dx < side && z + dz >= 0 && z + dz < side) links.push_back({{"ref", id(x + dx, z + dz)}});
      }
      children.push_back({{"id", id(x, z)},
                          {"transform", {{"position", {x * 10, 0, z * 10}}}},
                          {"components", {{{"type", "BoundsData"}, {"fields", {{"Connections", links}}}}}}});
      starts.push_back({{"ref", id(x, z)}});
    }
  }
  children.push_back({{"id", "start"}, {"transform", {{"position", {side * 5, 0, side * 5}}}}});
  nlohmann::json spawn = nlohmann::json::array();
  for (const char* t : {"BUILDER", "COOK", "MEDIC", "FARMER"}) spawn.push_back({{"type", t}, {"count", workers / 4}});
  return nlohmann::json{{"name", "Bench level"},
                        {"components",
                         {{{"type", "Level"},
                           {"fields",
                            {{"levelName", "Bench"},
                             {"playerStartPoint", {{"ref", "start"}}},
                             {"crowdSpawnDescriptions", spawn},
                             {"startBounds", starts}}}}}},
                        {"children", children}}
      .dump();
}

struct Result {
  double msPerFrame = 0;
  double allocationsPerFrame = 0;
};

/// Builds the level with `workers` workers, plays a few frames to settle the crowd into a mix of
/// states, then times `frames` runs of the crowd's frame pipeline.
Result Measure(int workers, bool reference, int frames) {
  Source::Extensions_And_Helpers::RandomHelpers::Seed(5);
  engine::EngineOptions options;
  options.seed = 5;
  if (const char* jobs = std::getenv("CROWD_JOBS")) engine::ParseJobBackend(jobs, options.jobs);
  options.assetsRoot = TRADESFOLK_SOURCE_ASSETS;
  engine::Engine e(options);
  auto scene = e.Assets().LoadTemplate("scenes/main.json");
  if (!scene) {
    fmt::print(stderr, "{}\n", scene.Error().ToString());
    std::exit(1);
  }
  e.Instantiate(*scene.Value());
  auto level = e.Assets().LoadTemplateFromText("bench.json", CrowdLevel(workers));
  GameController* game = GameController::Instance();
  game->gameSettings->levelsList = {engine::TemplateRef<Source::Level>(level.Value())};
  e.Step(1.0f / 60.0f);
  CrowdController& crowd = *game->crowdController;
  crowd.useReferenceJobs = reference;
  // A realistic mix: a tenth of the crowd parked (topped up), the leader carrying builders and
  // standing by a building that wants some of them.
  crowd.crowdLimit = workers + workers / 10;
  game->ChangePlayerPickupType(EWorkerTypes::BUILDER);
  engine::Transform& leader = crowd.player->GetTransform();
  const engine::Vec3 centre = leader.Position();
  crowd.SetCurrentBuilding(nullptr, centre + engine::Vec3(3, 0, 3), 4242);
  crowd._currentTargetCount = 10;
  // One frame: the crowd's pipeline (timed, its allocations counted), then the rest of the engine
  // frame untimed with the crowd switched off, so that time passes and the effects the pipeline
  // starts end as they do in the game.
  double pipelineMs = 0.0;
  long pipelineAllocations = 0;
  auto frame = [&](int i) {
    float a = i * 0.02f;
    leader.SetPosition(centre + engine::Vec3(std::cos(a) * 4.0f, 0, std::sin(a) * 4.0f));
    using C = std::chrono::steady_clock;
    const long allocationsBefore = g_allocations.load();
    const auto start = C::now();
    auto t = start;
    if (std::getenv("STAGES")) {
      auto lap = [&](const char* name) {
        auto now = C::now();
        fmt::print(stderr, "{} {:.2f} ms  ", name, std::chrono::duration<double, std::milli>(now - t).count());
        t = now;
      };
      crowd.UpdatePlayerBounds();
      crowd.SnapshotAndFindPath();
      lap("path");
      crowd.CollideCrowd();
      lap("collide");
      crowd.MoveCrowd();
      lap("move");
      crowd.RotateAndUpdateCharacters();
      lap("rotate+characters");
      fmt::print(stderr, "\n");
    } else {
      crowd.Update();
    }
    pipelineMs += std::chrono::duration<double, std::milli>(C::now() - start).count();
    pipelineAllocations += g_allocations.load() - allocationsBefore;
    crowd.SetEnabled(false);
    e.Step(1.0f / 60.0f);
    crowd.SetEnabled(true);
  };
  e.Step(0.02f);  // the top-up lands in a fixed step
  // Warm-up: every worker thread has joined in, and the first pickup effects (1 s) have ended.
  const int warmUp = reference ? 5 : 70;
  for (int i = 0; i < warmUp; ++i) frame(i);
  pipelineMs = 0.0;
  pipelineAllocations = 0;
  for (int i = 0; i < frames; ++i) frame(warmUp + i);
  Result r;
  r.msPerFrame = pipelineMs / frames;
  r.allocationsPerFrame = static_cast<double>(pipelineAllocations) / frames;
  return r;
}

long PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  if (const char* only = std::getenv("CROWD_ONLY")) {  // profiling one size: CROWD_ONLY=10000
    const char* frames = std::getenv("FRAMES");
    Result r = Measure(std::atoi(only), false, frames ? std::atoi(frames) : 30);
    fmt::print("{} workers: {:.3f} ms / frame, {:.1f} allocations / frame\n", only, r.msPerFrame, r.allocationsPerFrame);
    return 0;
  }
  const int frames = quick ? 5 : 30;
  fmt::print("{:<28} {:>10} {:>14} {:>16} {:>12}\n", "pipeline", "workers", "ms / frame", "updates / s", "allocs/frame");
  auto row = [](const char* name, int workers, const Result& r) {
    fmt::print("{:<28} {:>10} {:>14.3f} {:>16.0f} {:>12.1f}\n", name, workers, r.msPerFrame,
               workers / (r.msPerFrame / 1000.0), r.allocationsPerFrame);
  };
  Result r1k = Measure(1000, false, frames);
  row("shipped", 1000, r1k);
  Result r10k = Measure(10000, false, frames);
  row("shipped", 10000, r10k);
  Result r100k = Measure(100000, false, quick ? 2 : 10);
  row("shipped", 100000, r100k);
  long peak = PeakMemoryMiB();
  Result o10k = Measure(10000, true, quick ? 1 : 2);
  row("jobs as written (oracle)", 10000, o10k);
  double speedup = o10k.msPerFrame / r10k.msPerFrame;
  double growth = r100k.msPerFrame / r10k.msPerFrame;
  double allocs = std::max({r1k.allocationsPerFrame, r10k.allocationsPerFrame, r100k.allocationsPerFrame});
  fmt::print("\nspeed-up at 10,000 over the jobs as written: {:.1f}x (target at least 50x)\n", speedup);
  fmt::print("growth from 10,000 to 100,000 workers: {:.2f}x (target at most 12x)\n", growth);
  fmt::print("heap allocations per frame after warm-up: {:.1f} (target 0)\n", allocs);
  fmt::print("peak memory after the 100,000-worker run: {} MiB\n", peak);
  // Detour's crowd on a flat mesh of the same size (single-threaded, as the library runs).
  const double d1k = bench::DetourCrowdMsPerUpdate(1000, AreasPerSide(1000) * 10, frames);
  const double d10k = bench::DetourCrowdMsPerUpdate(10000, AreasPerSide(10000) * 10, frames);
  if (std::isnan(d1k) || std::isnan(d10k)) {
    fmt::print("Detour dtCrowd reference: not measured (librecast-dev not found at build time)\n");
  } else {
    fmt::print("\n");
    row("Detour dtCrowd (reference)", 1000, Result{d1k, 0});
    row("Detour dtCrowd (reference)", 10000, Result{d10k, 0});
  }
  const double detourRatio = d10k / r10k.msPerFrame;  // our updates per second over Detour's
  fmt::print("ours over Detour's agent updates per second at 10,000: {:.1f}x\n", detourRatio);
  fmt::print("crowd-summary speedup_10k={:.1f} growth_10k_100k={:.2f} allocs_per_frame={:.1f} detour_ratio_10k={:.2f}\n",
             speedup, growth, allocs, detourRatio);
  return 0;
}
