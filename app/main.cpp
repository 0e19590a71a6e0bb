// The Tradesfolk executable. For now it runs a sample scene headless for a number of frames and
// prints frame statistics; the window and the game itself come in later.

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include "SampleScenes.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

int main(int argc, char** argv) {
  CLI::App cli{"Tradesfolk"};
  bool headless = true;
  int frames = 300;
  std::string sceneName = "engine-demo";
  std::string jobs = engine::JobBackendName(engine::DefaultJobBackend());
  cli.add_flag("--headless", headless, "Run without a window (the only mode so far)");
  cli.add_option("--frames", frames, "Frames to run")->check(CLI::PositiveNumber);
  cli.add_option("--scene", sceneName, "Sample scene to run");
  cli.add_option("--jobs", jobs, "Job system: tbb, threads or inline");
  bool listScenes = false;
  cli.add_flag("--list-scenes", listScenes, "List the sample scenes and exit");
  CLI11_PARSE(cli, argc, argv);

  if (listScenes) {
    for (const auto& s : app::SampleScenes()) fmt::print("{:16} {}\n", s.name, s.description);
    return 0;
  }
  const app::SampleScene* scene = app::FindSampleScene(sceneName);
  if (!scene) {
    fmt::print(stderr, "unknown scene '{}' (see --list-scenes)\n", sceneName);
    return 2;
  }
  engine::EngineOptions options;
  if (!engine::ParseJobBackend(jobs, options.jobs)) {
    fmt::print(stderr, "unknown job system '{}' (tbb, threads or inline)\n", jobs);
    return 2;
  }

  engine::Engine engine(options);
  scene->build(engine);

  // Headless: frames advance at the screen's refresh rate, as fast as the machine allows.
  const float dt = 1.0f / engine.GetScreen().RefreshRate();
  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(frames));
  auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    engine.Step(dt);
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

  std::vector<double> sorted = frameMs;
  std::sort(sorted.begin(), sorted.end());
  auto pct = [&](double p) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))]; };
  double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
  const auto& stats = engine.Stats();
  fmt::print("scene {} | jobs {} ({} threads) | objects {}\n", scene->name, engine.Jobs().Name(),
             engine.Jobs().ThreadCount(), engine.GetScene().ObjectCount());
  fmt::print("frames {} | game time {:.2f} s | fixed steps {} | wall {:.1f} ms\n", stats.frames,
             engine.GetTime().GameTime(), stats.fixedSteps, wallMs);
  fmt::print("frame ms: mean {:.3f} | p50 {:.3f} | p95 {:.3f} | max {:.3f}\n", mean, pct(0.5), pct(0.95),
             sorted.back());
  return 0;
}
