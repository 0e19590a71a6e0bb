// The biggest shipped town, left to run with the leader standing still: once its crowd has settled,
// a frame allocates nothing, on every job system. What a frame searches, lays out and places (the
// buildings, the HUD, the goal pins, the triggers, the animation mix) reuses its storage.

#include <gtest/gtest.h>

#include <string>

#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/GameController.h"
#include "Source/Level.h"
#include "Source/PlayerProfile.h"
#include "engine/loop/Engine.h"
#include "support/AllocationCounter.h"

namespace {

using Source::Controllers::GameController;

class SteadyFrameTest : public ::testing::TestWithParam<engine::JobBackend> {};

TEST_P(SteadyFrameTest, ASettledFrameOfTheLastTownAllocatesNothing) {
  engine::EngineOptions options;
  options.seed = 3;
  options.assetsRoot = TRADESFOLK_ASSETS;
  options.jobs = GetParam();
  options.jobThreads = 4;
  engine::Engine e(options);
  auto scene = e.Assets().LoadTemplate("scenes/main.json");
  ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
  e.Instantiate(*scene.Value());
  GameController* game = GameController::Instance(e);
  ASSERT_NE(game, nullptr);
  const int last = static_cast<int>(game->gameSettings->levelsList.size()) - 1;
  e.Preferences().SetInt("GAME_LEVEL", last);

  // Half a minute for the level to start, its crowd to fill up to its limit and spread over the
  // town (the crowd's grid grows, by doubling, with the ground the crowd covers).
  constexpr float kFrame = 1.0f / 60.0f;
  for (int i = 0; i < 1800; ++i) e.Step(kFrame);
  ASSERT_EQ(game->GetPlayerProfile()->GameLevel(), last);
  ASSERT_TRUE(game->_currentLevelObject);

  constexpr int kFrames = 600;
  long allocations = 0;
  {
    const test::AllocationCounter counter;
    for (int i = 0; i < kFrames; ++i) e.Step(kFrame);
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0) << "in " << kFrames << " frames on " << engine::JobBackendName(GetParam());
}

INSTANTIATE_TEST_SUITE_P(JobSystems, SteadyFrameTest,
                         ::testing::Values(engine::JobBackend::Tbb, engine::JobBackend::Threads,
                                           engine::JobBackend::Inline),
                         [](const auto& info) { return std::string(engine::JobBackendName(info.param)); });

}  // namespace
