// Main-thread cost of what the profile and analytics do on every money or level change, and the
// sender's throughput to a collector on loopback.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "Source/PlayerProfile.h"
#include "engine/core/Log.h"
#include "engine/platform/desktop/QueuedAnalytics.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"

namespace {

std::filesystem::path FreshDir() {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("tradesfolk-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

/// One design event, committed to the on-disk queue before the call returns (no collector).
void BM_DesignEventWithCommit(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  auto dir = FreshDir();
  auto client = engine::QueuedAnalytics::Open(dir / "analytics.db", engine::AnalyticsConfig{});
  client->Initialize();
  float v = 0;
  for (auto _ : state) client->DesignEvent("Money balance changed.", v += 1.0f);
  client.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DesignEventWithCommit)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

/// One SetMoney: the analytics event, the store write and its durable flush.
void BM_SetMoney(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  auto dir = FreshDir();
  auto prefs = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
  auto analytics = engine::QueuedAnalytics::Open(dir / "analytics.db", engine::AnalyticsConfig{});
  auto profile = Source::PlayerProfile::LoadProfile(*prefs, *analytics);
  int money = 0;
  for (auto _ : state) profile.SetMoney(++money);
  analytics.reset();
  prefs.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SetMoney)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

/// Events delivered per second from a full queue to a loopback collector.
void BM_SenderThroughput(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  httplib::Server server;
  std::atomic<int64_t> received{0};
  server.Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
    int64_t n = 0;
    for (size_t at = req.body.find("\"id\""); at != std::string::npos; at = req.body.find("\"id\"", at + 4)) ++n;
    received += n;
    res.set_content("{}", "application/json");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  const int kEvents = static_cast<int>(state.range(0));
  int64_t delivered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = FreshDir();
    engine::AnalyticsConfig config;
    config.collectorUrl = "http://127.0.0.1:" + std::to_string(port) + "/events";
    auto client = engine::QueuedAnalytics::Open(dir / "analytics.db", config);
    for (int i = 0; i < kEvents; ++i) client->DesignEvent("Money balance changed.", static_cast<float>(i));
    received = 0;
    state.ResumeTiming();
    client->Initialize();  // starts the sender on the full queue
    while (received.load() < kEvents) std::this_thread::sleep_for(std::chrono::microseconds(200));
    state.PauseTiming();
    delivered += kEvents;
    client.reset();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["events_per_second"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
  server.stop();
  listener.join();
}
BENCHMARK(BM_SenderThroughput)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
