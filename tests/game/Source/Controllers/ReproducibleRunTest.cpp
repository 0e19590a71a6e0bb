#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Source/Controllers/AutoPilot.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "engine/input/InputSettings.h"
#include "engine/loop/Engine.h"

namespace {

using Source::Controllers::GameController;
using Source::Structs_and_enums::PointTransformData;

/// The shipped game played by the autopilot from a fresh profile, as the headless app plays it,
/// with the engine seeded and the oneTBB job system running the crowd.
struct AutoplayRun {
  explicit AutoplayRun(uint64_t seed) : engine(Options(seed)) {
    auto input = engine::InputSettings::LoadIfPresent(engine.Assets());
    EXPECT_TRUE(input.Ok()) << (input.Ok() ? "" : input.Error().ToString());
    if (input.Ok()) engine.Input().SetSettings(input.Value());
    auto scene = engine.Assets().LoadTemplate("scenes/main.json");
    EXPECT_TRUE(scene.Ok()) << (scene.Ok() ? "" : scene.Error().ToString());
    if (scene.Ok()) engine.Instantiate(*scene.Value()).AddComponent<Source::Controllers::AutoPilot>();
  }
  static engine::EngineOptions Options(uint64_t seed) {
    engine::EngineOptions options;
    options.jobs = engine::JobBackend::Tbb;
    options.seed = seed;
    options.assetsRoot = TRADESFOLK_ASSETS;
    return options;
  }
  void Step() { engine.Step(1.0f / 60.0f); }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (auto& e : static_cast<engine::MemoryAnalytics&>(engine.Analytics()).Events()) {
      out.push_back(test::Describe(e));
    }
    return out;
  }
  const std::vector<PointTransformData>& Crowd() {
    return GameController::Instance(engine)->crowdController->GetCrowdPoints();
  }
  engine::Engine engine;
};

/// The records byte for byte, but for the buildings' ids they name: instance ids are numbered across
/// the process, so two games in one process give their buildings different ones.
bool SameRecords(std::vector<PointTransformData> a, std::vector<PointTransformData> b) {
  for (auto* records : {&a, &b}) {
    for (PointTransformData& r : *records) r.TargetBuildingId = r.SpawnBuildingId = 0;
  }
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(PointTransformData)) == 0;
}

// Two games in one process, stepped in turn: each has its own registries and controller, so they
// cannot disturb each other, and one seed gives one run. The first level is won and the second
// played on in the frames given, so the comparison covers a win, the tutorial and a level change.
TEST(ReproducibleRunTest, TheSameSeedGivesTheSameEventsAndCrowd) {
  constexpr int kFrames = 60 * 240;
  AutoplayRun first(21), second(21);
  ASSERT_NE(GameController::Instance(first.engine), GameController::Instance(second.engine));
  for (int i = 0; i < kFrames; ++i) {
    first.Step();
    second.Step();
    if (i % 600 == 599) {
      ASSERT_TRUE(SameRecords(first.Crowd(), second.Crowd())) << "frame " << i;
    }
  }
  const std::vector<std::string> events = first.Events();
  EXPECT_EQ(events, second.Events());
  EXPECT_NE(std::find(events.begin(), events.end(), "complete Level 0 completed"), events.end())
      << "the run reaches the first win";
  EXPECT_TRUE(SameRecords(first.Crowd(), second.Crowd()));
}

// The other seed in a test of its own, so that the two run side by side: ten seconds of play, in
// turn with the first seed's game, put the crowd elsewhere.
TEST(ReproducibleRunTest, AnotherSeedGivesAnotherCrowd) {
  AutoplayRun first(21), other(22);
  for (int i = 0; i < 600; ++i) {
    first.Step();
    other.Step();
  }
  EXPECT_FALSE(SameRecords(first.Crowd(), other.Crowd())) << "the seed decides where the crowd goes";
}

}  // namespace
