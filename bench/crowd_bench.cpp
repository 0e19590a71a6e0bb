// The crowd's frame pipeline at 1,000, 10,000 and 100,000 active workers (each with a tenth more
// parked, as the crowd limit tops it up) spread over a grid of areas (about 80 workers to a
// 10 x 10 m area), against the reference pipeline (the steps as full scans) and against Detour's
// dtCrowd.
// Prints a table and ends with one summary line:
//   crowd-summary speedup_10k=<x> growth_10k_100k=<y> allocs_per_frame=<n> detour_per_core_10k=<a>
//                 detour_comparable_per_core_10k=<b> frame_ms_10k=<ms> one_thread_ms_10k=<ms>
//                 parallel_from=<records> bytes_per_worker=<bytes placing a worker adds to the heap>
// Before it, a crossover table: the frame at growing sizes on the calling thread alone and on the
// job system's workers, and the smallest size from which the workers win by a tenth and 0.1 ms (the
// game hands its crowd to them from CrowdController::kParallelFrom records).
// Options: `--quick` times fewer frames; `--threads N` runs the pipeline on N threads (default: the
// machine's). Each figure is the median of its frames. For profiling: CROWD_ONLY=<workers> times
// one size alone (FRAMES=<n> frames of it), STAGES=1 also prints the median time of every step of
// the timed frames, CROWD_JOBS=tbb|threads|inline picks the job system, CROSSOVER=1 prints the
// crossover table alone.

#include <fmt/format.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BoundsData.h"
#include "DetourReference.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Level.h"
#include "Source/PlayerView.h"
#include "Visual/Art/GameArt.h"
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/loop/Engine.h"
#include "reference/ReferenceCrowdPipeline.h"
#include "support/AllocationCounter.h"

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
        if (x + dx >= 0 && x + dx < side && z + dz >= 0 && z + dz < side)
          links.push_back({{"ref", id(x + dx, z + dz)}});
      }
      children.push_back({{"id", id(x, z)},
                          {"transform", {{"position", {x * 10, 0, z * 10}}}},
                          {"components", {{{"type", "BoundsData"}, {"fields", {{"Connections", links}}}}}}});
      starts.push_back({{"ref", id(x, z)}});
    }
  }
  children.push_back({{"id", "start"}, {"transform", {{"position", {side * 5, 0, side * 5}}}}});
  // The crowd itself is placed by the bench (see Measure): a level file may hold far fewer workers
  // than the sizes measured here.
  nlohmann::json spawn = nlohmann::json::array();
  for (const char* t : {"BUILDER", "COOK", "MEDIC", "FARMER"}) spawn.push_back({{"type", t}, {"count", 1}});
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

double Median(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2.0;
}

struct Result {
  double msPerFrame = 0;
  double allocationsPerFrame = 0;
  /// Heap bytes in use that placing the crowd added, over its workers: the records and the
  /// characters with everything they hold.
  double bytesPerWorker = 0;
};

/// Builds the level with `workers` workers, plays a few frames to settle the crowd into a mix of
/// states, then times `frames` runs of the crowd's frame pipeline.
Result Measure(int workers, bool reference, int frames, int threads, bool callingThread = false) {
  engine::EngineOptions options;
  options.seed = 5;
  if (const char* jobs = std::getenv("CROWD_JOBS")) engine::ParseJobBackend(jobs, options.jobs);
  options.jobThreads = threads;
  options.assetsRoot = TRADESFOLK_SOURCE_ASSETS;
  engine::Engine e(options);
  auto scene = e.Assets().LoadTemplate("scenes/main.json");
  if (!scene) {
    fmt::print(stderr, "{}\n", scene.Error().ToString());
    std::exit(1);
  }
  e.Instantiate(*scene.Value());
  auto level = e.Assets().LoadTemplateFromText("bench.json", CrowdLevel(workers));
  if (!level) {
    fmt::print(stderr, "{}\n", level.Error().ToString());
    std::exit(1);
  }
  GameController* game = GameController::Instance(e);
  game->gameSettings->levelsList = {engine::TemplateRef<Source::Level>(level.Value())};
  e.Step(1.0f / 60.0f);
  CrowdController& crowd = *game->crowdController;
  // Past the level file's limit: the crowd is placed as the level would place it, on its areas.
  std::vector<Source::CrowdSpawnDescription> spawn;
  for (EWorkerTypes t : {EWorkerTypes::BUILDER, EWorkerTypes::COOK, EWorkerTypes::MEDIC, EWorkerTypes::FARMER})
    spawn.push_back({t, workers / 4});
  // In use on the heap: small blocks and those large enough to be mapped apart (a crowd's arrays).
  auto heapInUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks) + static_cast<double>(m.hblkhd);
  };
  const double heapBefore = heapInUse();
  crowd.Setup(spawn, crowd.crowdStartBounds);
  const double bytesPerWorker = (heapInUse() - heapBefore) / std::max(1, workers);
  if (reference) crowd.SetPipeline(std::make_unique<reference::ReferenceCrowdPipeline>());
  // The job system's workers at every size, unless the calling thread alone is measured.
  crowd.parallelFrom = callingThread ? std::numeric_limits<size_t>::max() : 0;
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
  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(frames));
  // Each step's times, in the order the frame runs them (reserved: the timed frames allocate nothing).
  const bool stages = std::getenv("STAGES") != nullptr;
  std::vector<std::pair<std::string, std::vector<double>>> stepMs;
  stepMs.reserve(16);
  bool timing = false;
  long pipelineAllocations = 0;
  auto frame = [&](int i) {
    float a = i * 0.02f;
    leader.SetPosition(centre + engine::Vec3(std::cos(a) * 4.0f, 0, std::sin(a) * 4.0f));
    using C = std::chrono::steady_clock;
    // The pipeline's own allocations, on any thread (the rest of the engine frame runs after).
    std::optional<test::AllocationCounter> allocations(std::in_place);
    const auto start = C::now();
    auto t = start;
    if (stages) {
      size_t k = 0;
      crowd.RunFrame([&](const char* step) {
        auto now = C::now();
        if (k == stepMs.size()) {
          stepMs.push_back({step, {}});
          stepMs.back().second.reserve(static_cast<size_t>(frames));
        }
        if (timing) stepMs[k].second.push_back(std::chrono::duration<double, std::milli>(now - t).count());
        ++k;
        t = now;
      });
    } else {
      crowd.Update();
    }
    const double ms = std::chrono::duration<double, std::milli>(C::now() - start).count();
    if (timing) frameMs.push_back(ms);
    pipelineAllocations += allocations->Count();
    allocations.reset();
    crowd.SetEnabled(false);
    e.Step(1.0f / 60.0f);
    crowd.SetEnabled(true);
  };
  e.Step(0.02f);  // the top-up lands in a fixed step
  // Warm-up: every worker thread has joined in, and the leader has walked its circle (2 pi / 0.02
  // rad a frame, 315 frames) twice and a bit, so the timed frames meet no situation it has not met:
  // as many pickup effects (1 s each) have shown at once as will, and the storage of those that
  // ended is there for the next ones.
  const int warmUp = reference ? 5 : 700;
  for (int i = 0; i < warmUp; ++i) frame(i);
  timing = true;
  pipelineAllocations = 0;
  for (int i = 0; i < frames; ++i) frame(warmUp + i);
  // The median: a frame that the machine interrupted does not move the figure.
  Result r;
  r.msPerFrame = Median(frameMs);
  if (stages) {
    for (auto& [step, ms] : stepMs) fmt::print("{} {:.3f} ms  ", step, Median(ms));
    fmt::print("(medians of the steps)\n");
  }
  r.allocationsPerFrame = static_cast<double>(pipelineAllocations) / frames;
  r.bytesPerWorker = bytesPerWorker;
  return r;
}

long PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

/// The crossover table; returns the smallest crowd from which the job system's workers win by a
/// tenth and by 0.1 ms at every size (0: they never do). A smaller gain is not worth the workers'
/// waking and spinning, which a phone pays for in battery and heat.
int Crossover(bool quick, int threads) {
  fmt::print("\n{:>10} {:>18} {:>18}\n", "records", "calling thread ms", "workers ms");
  int parallelFrom = 0;
  for (int size : {125, 250, 500, 750, 1000, 2000, 4000}) {
    const int sizeFrames = quick ? 5 : 200;
    const Result alone = Measure(size, false, sizeFrames, threads, true);
    const Result workers = Measure(size, false, sizeFrames, threads);
    fmt::print("{:>10} {:>18.3f} {:>18.3f}\n", size + size / 10, alone.msPerFrame, workers.msPerFrame);
    if (workers.msPerFrame < 0.9 * alone.msPerFrame && workers.msPerFrame < alone.msPerFrame - 0.1) {
      if (parallelFrom == 0) parallelFrom = size + size / 10;
    } else {
      parallelFrom = 0;
    }
  }
  fmt::print("the workers win from {} records (the game uses {})\n", parallelFrom,
             Source::Controllers::CrowdController::kParallelFrom);
  return parallelFrom;
}

/// "10,000 + 1,000 parked": what a row of the pipeline holds.
std::string Records(int workers) { return fmt::format("{} + {} parked", workers, workers / 10); }

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  Visual::Art::RegisterGameArt();
  bool quick = false;
  int threads = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--threads" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      threads = std::atoi(argv[++i]);
    } else {
      fmt::print(stderr, "crowd_bench: unknown or incomplete option '{}' (usage: [--quick] [--threads N], N > 0)\n",
                 arg);
      return 2;
    }
  }
  if (std::getenv("CROSSOVER")) {  // the crossover table alone
    Crossover(quick, threads);
    return 0;
  }
  if (const char* only = std::getenv("CROWD_ONLY")) {  // profiling one size: CROWD_ONLY=10000
    const char* frames = std::getenv("FRAMES");
    Result r = Measure(std::atoi(only), false, frames ? std::atoi(frames) : 30, threads);
    fmt::print("{} workers: {:.3f} ms / frame, {:.1f} allocations / frame, {:.0f} bytes / worker\n", only, r.msPerFrame,
               r.allocationsPerFrame, r.bytesPerWorker);
    return 0;
  }
  // Enough timed frames that a row's median stands still from run to run on a busy machine (a
  // frame of ours is a millisecond or less; the warm-up before them is far longer).
  const int frames = quick ? 5 : 30;
  const int shippedFrames = quick ? 5 : 300;
  const int machineThreads = engine::CreateJobSystem(engine::DefaultJobBackend(), threads)->ThreadCount();
  fmt::print("{:<36} {:>8} {:>22} {:>11} {:>14} {:>12}\n", "pipeline", "threads", "records", "ms / frame",
             "updates / s", "allocs/frame");
  auto row = [](const std::string& name, int rowThreads, const std::string& records, int active, const Result& r) {
    fmt::print("{:<36} {:>8} {:>22} {:>11.3f} {:>14.0f} {:>12.1f}\n", name, rowThreads, records, r.msPerFrame,
               active / (r.msPerFrame / 1000.0), r.allocationsPerFrame);
  };
  Result r1k = Measure(1000, false, shippedFrames, threads);
  row("shipped", machineThreads, Records(1000), 1000, r1k);
  Result r10k = Measure(10000, false, shippedFrames, threads);
  row("shipped", machineThreads, Records(10000), 10000, r10k);
  Result r100k = Measure(100000, false, quick ? 5 : 60, threads);
  row("shipped", machineThreads, Records(100000), 100000, r100k);
  long peak = PeakMemoryMiB();
  Result one10k = Measure(10000, false, shippedFrames, 1);
  row("shipped", 1, Records(10000), 10000, one10k);
  Result o10k = Measure(10000, true, quick ? 1 : 3, threads);
  row("reference steps (full scans)", machineThreads, Records(10000), 10000, o10k);
  const int parallelFrom = Crossover(quick, threads);
  double speedup = o10k.msPerFrame / r10k.msPerFrame;
  double growth = r100k.msPerFrame / r10k.msPerFrame;
  double allocs = std::max(
      {r1k.allocationsPerFrame, r10k.allocationsPerFrame, r100k.allocationsPerFrame, one10k.allocationsPerFrame});
  fmt::print("\nspeed-up at 10,000 over the reference steps: {:.1f}x\n", speedup);
  fmt::print("growth from 10,000 to 100,000 workers: {:.2f}x\n", growth);
  fmt::print("heap allocations per frame after warm-up: {:.1f}\n", allocs);
  fmt::print("a 10,000-worker frame on {} threads: {:.3f} ms\n", machineThreads, r10k.msPerFrame);
  fmt::print("peak memory after the 100,000-worker run: {} MiB\n", peak);

  // Detour's crowd on a flat mesh of the same size, on one thread as the library runs, in two
  // set-ups. Its agents are all active: compare them with the active workers of our rows.
  struct DetourRow {
    int agents;
    double defaultMs, comparableMs;
  };
  std::vector<DetourRow> detour;
  for (int agents : {1000, 10000, 100000}) {
    const int side = AreasPerSide(agents) * 10;
    detour.push_back({agents, bench::DetourCrowdMsPerUpdate(agents, side, frames, bench::DetourSetup::Default),
                      bench::DetourCrowdMsPerUpdate(agents, side, frames, bench::DetourSetup::Comparable)});
  }
  double detour10k = std::numeric_limits<double>::quiet_NaN(), comparable10k = detour10k;
  fmt::print("\n");
  for (const DetourRow& d : detour) {
    const std::string agents = fmt::format("{} agents", d.agents);
    if (d.agents > bench::kDetourMaxAgents) {
      fmt::print("Detour dtCrowd at {}: skipped, its proximity grid indexes agents in 16 bits and holds at most {}\n",
                 d.agents, bench::kDetourMaxAgents);
      continue;
    }
    if (std::isnan(d.defaultMs) || std::isnan(d.comparableMs)) {
      fmt::print("Detour dtCrowd at {}: not measured (librecast-dev not found at build time, or no walking crowd)\n",
                 d.agents);
      continue;
    }
    row("Detour, default set-up", 1, agents, d.agents, Result{d.defaultMs, 0});
    row("Detour, separation and steering only", 1, agents, d.agents, Result{d.comparableMs, 0});
    if (d.agents == 10000) {
      detour10k = d.defaultMs;
      comparable10k = d.comparableMs;
    }
  }
  // Per core: both on one thread. Wall clock: ours on all its threads, Detour on its one.
  const double perCore = detour10k / one10k.msPerFrame, comparablePerCore = comparable10k / one10k.msPerFrame;
  fmt::print(
      "at 10,000, ours over Detour per core (both on 1 thread): {:.1f}x its default set-up, {:.1f}x the "
      "comparable one\n",
      perCore, comparablePerCore);
  fmt::print(
      "at 10,000, ours over Detour in wall clock (ours on {} threads, Detour on 1): {:.1f}x its default "
      "set-up, {:.1f}x the comparable one\n",
      machineThreads, detour10k / r10k.msPerFrame, comparable10k / r10k.msPerFrame);
  fmt::print(
      "crowd-summary speedup_10k={:.1f} growth_10k_100k={:.2f} allocs_per_frame={:.1f} detour_per_core_10k={:.2f} "
      "detour_comparable_per_core_10k={:.2f} frame_ms_10k={:.3f} one_thread_ms_10k={:.3f} parallel_from={} "
      "bytes_per_worker={:.0f}\n",
      speedup, growth, allocs, perCore, comparablePerCore, r10k.msPerFrame, one10k.msPerFrame, parallelFrom,
      r10k.bytesPerWorker);
  return 0;
}
