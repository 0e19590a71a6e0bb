// The autopilot that plays from the screen: what it perceives, how late it acts on it, and its
// unsteady thumb.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameFixture.h"
#include "Source/Controllers/ScreenPerception.h"
#include "Source/Controllers/SightedAutoPilot.h"
#include "Source/Controllers/SightedMemory.h"
#include "Source/Controllers/SightedPlanner.h"
#include "Source/Controllers/ThumbNoise.h"
#include "engine/core/Random.h"
#include "engine/loop/Engine.h"

namespace {

using engine::Vec3;
using Source::Controllers::ScreenPerception;
using Source::Controllers::ScreenSnapshot;
using Source::Controllers::ThumbNoise;
using Source::Enums::EWorkerTypes;

class SightedAutoPilotTest : public test::GameFixture {
 protected:
  bool OnScreen(const Vec3& world) {
    const engine::Vec2 p = ScreenPointOf(world);
    return p.x >= 0 && p.y >= 0 && p.x <= engine.GetScreen().Width() && p.y <= engine.GetScreen().Height();
  }
};

TEST_F(SightedAutoPilotTest, ItSeesTheWorkersDrawnInsideTheScreenAndNoOthers) {
  StartGame();
  Step(30);
  const auto& crowd = Game().crowdController->GetCrowdPoints();
  ASSERT_FALSE(crowd.empty());
  // The leader at the far end of the town: some workers come into view, others leave it.
  for (const Vec3 leader : {GameController::PlayerPosition(engine), Vec3(40.0f, 0.0f, 40.0f)}) {
    Game().playerController->ResetPlayer(leader);
    Step();
    const ScreenSnapshot seen = ScreenPerception::Look(engine);
    size_t inView = 0;
    for (const auto& r : crowd) {
      if (r.FollowState == Source::Structs_and_enums::EFollowState::FreeRide && OnScreen(r.CurrentPosition())) ++inView;
    }
    size_t free = 0;
    for (const auto& w : seen.workers) {
      EXPECT_TRUE(OnScreen(w.position)) << "a worker off screen was seen at " << w.position.x << ", " << w.position.z;
      free += w.following ? 0 : 1;
    }
    EXPECT_EQ(free, inView);
  }
}

TEST_F(SightedAutoPilotTest, ItReadsTheMoneyAndTheCarriedTradeFromTheHud) {
  StartGame();
  Profile().SetMoney(345);
  Game().ChangePlayerPickupType(EWorkerTypes::COOK);
  Step(3);
  const ScreenSnapshot seen = ScreenPerception::Look(engine);
  EXPECT_EQ(seen.money, 345);
  EXPECT_EQ(seen.carried, EWorkerTypes::COOK);
  EXPECT_EQ(seen.tasks.size(), CurrentLevel().tasks.size());
}

TEST_F(SightedAutoPilotTest, ItDecidesFromWhatItSawAReactionTimeEarlier) {
  StartGame();
  auto& pilot = Scene().Find("Game")->AddComponent<Source::Controllers::SightedAutoPilot>();
  Step(2);
  EXPECT_EQ(pilot.DecidedFrom(), nullptr) << "nothing was seen long enough ago to act on";
  for (int frame = 0; frame < 600; ++frame) {
    Step();
    const ScreenSnapshot* from = pilot.DecidedFrom();
    if (!from) continue;
    const double late = engine.GetTime().RealTime() - from->time;
    ASSERT_GE(late, 0.25 - 1e-9) << "frame " << frame;
    ASSERT_LE(late, 0.4 + 2 * test::kFrame) << "frame " << frame;
  }
  EXPECT_NE(pilot.DecidedFrom(), nullptr);
}

TEST(ThumbNoiseTest, TheThumbWobblesWithinAThumbsReachAndASeedReplaysIt) {
  const auto run = [](uint64_t seed) {
    engine::Random random(seed);
    ThumbNoise thumb;
    std::vector<float> angles;
    for (int i = 0; i < 3000; ++i) {
      thumb.Advance(random, 1.0f / 60.0f);
      EXPECT_LE(std::fabs(thumb.AngleDegrees()), 20.0f);
      EXPECT_GE(thumb.Deflection(), 0.7f);
      EXPECT_LT(thumb.Deflection(), 1.0f) << "never full precision: the stick's rim is not reached";
      angles.push_back(thumb.AngleDegrees());
    }
    return angles;
  };
  const std::vector<float> a = run(7), again = run(7), other = run(8);
  EXPECT_EQ(a, again);
  EXPECT_NE(a, other);
  // It strays by degrees, not hundredths, and drifts rather than jumps from frame to frame (a
  // fresh draw every frame would move it by its whole spread, several times 7 degrees at worst).
  double square = 0.0, biggestStep = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    square += a[i] * a[i];
    if (i > 0) biggestStep = std::max(biggestStep, static_cast<double>(std::fabs(a[i] - a[i - 1])));
  }
  EXPECT_GT(std::sqrt(square / a.size()), 3.0);
  EXPECT_LT(biggestStep, 10.0);
}

}  // namespace

namespace {

// An open finish whose earn-money task came undone (the money was spent on an upgrade after it
// opened): the car would not go, so a store seen in town is emptied first; with no store known, or
// with every task ticked, the leader goes to the finish.
TEST(SightedPlannerTest, AnOpenFinishWaitsWhileMoneyForATaskThatCameUndoneCanBeFetched) {
  struct Case {
    const char* what;
    bool earnDone;
    bool storeSeen;
    const char* doing;
  };
  const Case cases[] = {
      {"the earn task undone, a store seen", false, true, "fetching money for a task that came undone"},
      {"the earn task undone, no store seen", false, false, "walking to the finish"},
      {"every task ticked", true, true, "walking to the finish"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    engine::Engine e{engine::EngineOptions{}};
    ScreenSnapshot s;
    s.width = 390, s.height = 844;
    s.time = 10.0;
    s.money = k.earnDone ? 520 : 364;
    s.tasks = {{"- Build the farm", true}, {"- Earn 500$", k.earnDone}};
    s.finish = ScreenSnapshot::Finish{Vec3(20, 0, 50), true};
    s.markers.push_back({Source::UI::GoalKind::Finish, EWorkerTypes::NONE, true, Vec3(20, 0, 50)});
    if (k.storeSeen) s.stores.push_back({Vec3(-10, 0, 10), 40, 60});
    Source::Controllers::SightedMemory memory;
    memory.Remember(s);
    Source::Controllers::SightedPlanner planner(e);
    const auto plan = planner.Decide(s, memory);
    EXPECT_EQ(plan.doing, k.doing);
    ASSERT_TRUE(plan.target.has_value());
  }
}

}  // namespace
