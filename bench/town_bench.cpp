// The headless frame of the biggest shipped town (the last level), played by the autopilot, on each
// job system: the frame's time when frames run back to back (as the headless game runs them), and
// the processor time the process takes over the wall-clock time, in cores, both back to back and at
// 60 frames a second (as on a phone, where the time between frames is idle and workers must sleep).
// Several runs a job system; the medians are printed, then one summary line:
//   town-summary frame_ms_tbb=<ms> ... cores_tbb=<c> ... paced_cores_tbb=<c> ...
//
//   FRAMES=N  frames measured a run (default 1800), after 600 frames of settling
//   RUNS=N    runs a job system (default 3)

#include <fmt/format.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/AutoPilot.h"
#include "Source/Controllers/GameController.h"
#include "Visual/Art/GameArt.h"
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/loop/Engine.h"

namespace {

using Source::Controllers::GameController;

int EnvCount(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  const int value = std::atoi(text);
  if (value <= 0) {
    fmt::print(stderr, "town_bench: {} must be a whole number above 0, not '{}'\n", name, text);
    std::exit(2);
  }
  return value;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Run {
  double frameMs = 0;  // back to back: the mean frame
  double cores = 0;    // back to back: processor time over wall time
  double pacedCores = 0;
};

/// One play of the last town: settles, then times `frames` frames back to back and `frames` more
/// at 60 a second.
Run Play(engine::JobBackend jobs, int frames, uint64_t seed) {
  engine::EngineOptions options;
  options.seed = seed;
  options.jobs = jobs;
  options.assetsRoot = TRADESFOLK_SOURCE_ASSETS;
  engine::Engine e(options);
  auto scene = e.Assets().LoadTemplate("scenes/main.json");
  if (!scene) {
    fmt::print(stderr, "{}\n", scene.Error().ToString());
    std::exit(1);
  }
  engine::GameObject& root = e.Instantiate(*scene.Value());
  GameController* game = GameController::Instance(e);
  e.Preferences().SetInt("GAME_LEVEL", static_cast<int>(game->gameSettings->levelsList.size()) - 1);
  root.AddComponent<Source::Controllers::AutoPilot>();
  constexpr float kFrame = 1.0f / 60.0f;
  for (int i = 0; i < 600; ++i) e.Step(kFrame);

  using Clock = std::chrono::steady_clock;
  Run run;
  double cpu = ProcessCpuSeconds();
  Clock::time_point start = Clock::now();
  for (int i = 0; i < frames; ++i) e.Step(kFrame);
  double wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.frameMs = 1000.0 * wall / frames;
  run.cores = (ProcessCpuSeconds() - cpu) / wall;

  cpu = ProcessCpuSeconds();
  start = Clock::now();
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
  for (int i = 0; i < frames; ++i) {
    e.Step(kFrame);
    std::this_thread::sleep_until(start + period * (i + 1));
  }
  wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.pacedCores = (ProcessCpuSeconds() - cpu) / wall;
  return run;
}

}  // namespace

int main() {
  engine::Log::SetConsoleEnabled(false);
  Visual::Art::RegisterGameArt();
  const int frames = EnvCount("FRAMES", 1800);
  const int runs = EnvCount("RUNS", 3);
  fmt::print("the last town, {} frames a run after 600 of settling, {} runs a job system (medians)\n", frames, runs);
  fmt::print("{:<10} {:>10} {:>8} {:>13}\n", "jobs", "frame ms", "cores", "paced cores");
  std::string summary = "town-summary";
  std::string cores, paced;
  for (engine::JobBackend jobs : {engine::JobBackend::Tbb, engine::JobBackend::Threads, engine::JobBackend::Inline}) {
    std::vector<double> frameMs, busy, idle;
    for (int r = 0; r < runs; ++r) {
      const Run run = Play(jobs, frames, 7 + static_cast<uint64_t>(r));
      frameMs.push_back(run.frameMs);
      busy.push_back(run.cores);
      idle.push_back(run.pacedCores);
    }
    const char* name = engine::JobBackendName(jobs);
    fmt::print("{:<10} {:>10.3f} {:>8.2f} {:>13.2f}\n", name, Median(frameMs), Median(busy), Median(idle));
    summary += fmt::format(" frame_ms_{}={:.3f}", name, Median(frameMs));
    cores += fmt::format(" cores_{}={:.2f}", name, Median(busy));
    paced += fmt::format(" paced_cores_{}={:.2f}", name, Median(idle));
  }
  fmt::print("{}{}{}\n", summary, cores, paced);
  return 0;
}
