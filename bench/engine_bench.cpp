// Engine micro-benchmarks: one frame of an empty and of a busy scene, ParallelFor overhead per job
// system, and parsing an asset file of many small objects (the time per object should stay flat).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/loop/Engine.h"

namespace {

class Spinner final : public engine::Component {
 public:
  void Update() override { GetTransform().Rotate(engine::Vec3(0, 1, 0)); }
};

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < state.range(0); ++i) e.GetScene().CreateObject("o").AddComponent<Spinner>();
  for (auto _ : state) e.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(0)->Arg(1000)->Arg(10000);

void BM_ParallelFor(benchmark::State& state, engine::JobBackend backend) {
  auto jobs = engine::CreateJobSystem(backend);
  std::vector<float> data(static_cast<size_t>(state.range(0)), 1.0f);
  for (auto _ : state) {
    jobs->ParallelFor(static_cast<int>(data.size()), 8,
                      [&](int i, int /*worker*/) { data[static_cast<size_t>(i)] *= 1.0001f; });
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_ParallelFor, tbb, engine::JobBackend::Tbb)->Arg(1000)->Arg(100000);
BENCHMARK_CAPTURE(BM_ParallelFor, threads, engine::JobBackend::Threads)->Arg(1000)->Arg(100000);
BENCHMARK_CAPTURE(BM_ParallelFor, inline, engine::JobBackend::Inline)->Arg(1000)->Arg(100000);

/// A frame's job: 10,000 items of about 100 ns each, started after the main thread worked alone
/// for the given number of microseconds (as between the crowd's stages), so the workers' wake-up
/// is part of the time.
void BM_ParallelForAfterMainThreadWork(benchmark::State& state, engine::JobBackend backend) {
  auto jobs = engine::CreateJobSystem(backend);
  std::vector<float> data(10000, 1.0f);
  for (auto _ : state) {
    state.PauseTiming();
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(state.range(0));
    while (std::chrono::steady_clock::now() < until) {
    }
    state.ResumeTiming();
    jobs->ParallelFor(static_cast<int>(data.size()), 8, [&](int i, int /*worker*/) {
      float x = data[static_cast<size_t>(i)];
      for (int k = 0; k < 40; ++k) x = x * 1.0001f + 0.0001f;
      data[static_cast<size_t>(i)] = x;
    });
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK_CAPTURE(BM_ParallelForAfterMainThreadWork, tbb, engine::JobBackend::Tbb)
    ->Arg(0)
    ->Arg(30)
    ->Arg(300)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ParallelForAfterMainThreadWork, threads, engine::JobBackend::Threads)
    ->Arg(0)
    ->Arg(30)
    ->Arg(300)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ParallelForAfterMainThreadWork, inline, engine::JobBackend::Inline)
    ->Arg(0)
    ->Arg(30)
    ->Arg(300)
    ->UseRealTime();

void BM_ParseEmptyObjects(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  engine::AssetLimits limits;
  limits.maxArrayElements = count;
  engine::AssetDatabase db(".", limits);
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) text += i ? ",{}" : "{}";
  text += "]";
  for (auto _ : state) benchmark::DoNotOptimize(db.ParseDocument("many.json", text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseEmptyObjects)->RangeMultiplier(4)->Range(10000, 640000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
