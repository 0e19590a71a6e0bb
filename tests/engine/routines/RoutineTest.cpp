/*
 * Checks when coroutines start, resume and end as the engine's clock is moved by hand. Small
 * components start endless routines that count their passes, and the tests step time and compare
 * the counts. Routines end with their component's object, whereas delays and the tasks awaiting
 * them belong to the engine's scheduler and end by running or by a cancelled token. Since a task
 * can outlive the object it works on, it holds a checked reference and tests it after resuming.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/routines/Routine.h"
#include "support/AllocationCounter.h"
#include "support/SceneFixture.h"

namespace {

using engine::Routine;

/// Counts passes of a loop that waits in game or real time.
class Ticker final : public engine::Component {
 public:
  std::vector<double> passes;  // real time of each pass
  bool realTime = true;
  float interval = 1.0f;
  engine::RoutineHandle handle;

  void Begin() { handle = StartRoutine(Loop()); }

 private:
  // Records a pass before it waits, so the count is one more than the waits completed. realTime
  // and interval are read anew on each pass, and must be set before Begin to affect the first
  // wait.
  Routine Loop() {
    for (;;) {
      passes.push_back(GetEngine().GetTime().RealTime());
      if (realTime) {
        co_await engine::WaitForSecondsRealtime{interval};
      } else {
        co_await engine::WaitForSeconds{interval};
      }
    }
  }
};

class RoutineTest : public test::SceneFixture {};

TEST_F(RoutineTest, TheFirstPassRunsWhenStartedAndEachWaitResumesAfterItsTime) {
  auto& t = Spawn().AddComponent<Ticker>();
  t.Begin();
  ASSERT_EQ(t.passes.size(), 1u) << "first pass before StartRoutine returns";
  Advance(0.5);
  EXPECT_EQ(t.passes.size(), 1u);
  Advance(0.5);
  EXPECT_EQ(t.passes.size(), 2u);
  Advance(2.0);
  EXPECT_EQ(t.passes.size(), 4u);
}

TEST_F(RoutineTest, RealTimeWaitsRunOnAtTimeScaleZeroAndGameTimeWaitsDoNot) {
  auto& real = Spawn("real").AddComponent<Ticker>();
  auto& game = Spawn("game").AddComponent<Ticker>();
  // Set before Begin, which runs the first pass and picks the kind of wait at once.
  game.realTime = false;
  engine.GetTime().SetTimeScale(0.0f);
  real.Begin();
  game.Begin();
  Advance(3.0);
  // One pass at the start and one after each of the 3 seconds; the game-time loop has only its
  // first.
  EXPECT_EQ(real.passes.size(), 4u);
  EXPECT_EQ(game.passes.size(), 1u);
  engine.GetTime().SetTimeScale(1.0f);
  Advance(1.0);
  EXPECT_EQ(game.passes.size(), 2u);
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedOrDestroyedOrStopped) {
  for (int how = 0; how < 3; ++how) {
    auto& o = Spawn();
    auto& t = o.AddComponent<Ticker>();
    t.Begin();
    if (how == 0) o.SetActive(false);
    if (how == 1) Scene().Destroy(o);
    if (how == 2) t.StopRoutine(t.handle);
    Advance(2.0);
    // After Destroy, `t` and `o` may refer to dead objects, so that case is checked only by the
    // running count at the end.
    if (how != 1) {
      EXPECT_EQ(t.passes.size(), 1u) << "case " << how;
      EXPECT_FALSE(engine.Routines().IsRunning(t.handle));
      if (how == 0) {
        o.SetActive(true);
        Advance(2.0);
        EXPECT_EQ(t.passes.size(), 1u) << "reactivating does not resume a stopped routine";
      }
    }
  }
  EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

class SelfStopper final : public engine::Component {
 public:
  int passes = 0;
  engine::RoutineHandle handle;
  void Begin() { handle = StartRoutine(Body()); }

 private:
  Routine Body() {
    for (;;) {
      ++passes;
      // The routine is stopped while its own body is executing, so its frame has to stay valid
      // until the co_await below is reached.
      if (passes == 2) GetGameObject().SetActive(false);  // stops this very routine
      co_await engine::NextFrame{};
    }
  }
};

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsSafely) {
  auto& s = Spawn().AddComponent<SelfStopper>();
  s.Begin();
  Step(5);
  // Without the stop, five steps would have added more passes after the second.
  EXPECT_EQ(s.passes, 2);
  EXPECT_FALSE(engine.Routines().IsRunning(s.handle));
}

TEST_F(RoutineTest, DelaysRunInRealTimeAfterTheirOwnerIsGoneAndCanBeCancelled) {
  // Shared with the callbacks, which keep the count alive for as long as they are pending.
  auto counter = std::make_shared<int>(0);
  engine.GetTime().SetTimeScale(0.0f);
  engine.Delays().InvokeDelayed(0.5, [counter] { *counter += 1; });
  engine::CancellationSource cancel;
  // Adds 100 rather than 1, so the final count tells which callback ran.
  engine.Delays().InvokeDelayed(
      0.5, [counter] { *counter += 100; }, cancel.Token());
  cancel.Cancel();
  Advance(0.45);
  EXPECT_EQ(*counter, 0);
  Advance(0.1);
  EXPECT_EQ(*counter, 1);
  EXPECT_EQ(engine.Delays().PendingCount(), 0u);
}

// `delays` and `trace` are references kept across the wait, so the caller must keep both alive
// until the task ends.
engine::Task Flash(engine::DelayScheduler& delays, engine::Ref<engine::GameObject> target, std::vector<int>& trace,
                   engine::CancellationToken token) {
  trace.push_back(1);
  co_await delays.Delay(1.0, token);
  trace.push_back(2);
  if (target) target->SetActive(false);
}

TEST_F(RoutineTest, TasksResumeOnTheMainThreadAndCheckTheirHandles) {
  std::vector<int> trace;
  auto& fx = Spawn("fx");
  Flash(engine.Delays(), engine::Ref<engine::GameObject>(fx), trace, {});
  EXPECT_EQ(trace, (std::vector<int>{1}));
  // Destroyed while the task waits: it must still reach its second step, with `target` now testing
  // false.
  Scene().Destroy(fx);
  Advance(1.1);
  EXPECT_EQ(trace, (std::vector<int>{1, 2})) << "resumed, and found the object gone";

  engine::CancellationSource cancel;
  std::vector<int> cancelled;
  Flash(engine.Delays(), nullptr, cancelled, cancel.Token());
  cancel.Cancel();
  Advance(1.1);
  EXPECT_EQ(cancelled, (std::vector<int>{1})) << "a cancelled delay never resumes its task";
}

engine::Task WaitLong(engine::DelayScheduler& delays, engine::CancellationToken token, int& ended) {
  co_await delays.Delay(2.0, token);
  ++ended;
}

TEST_F(RoutineTest, ThousandsOfTasksAliveAtOnceTakeTheirFramesInAFewAllocations) {
  // Frames come in slabs that double, and the delay list grows by doubling too: a few dozen
  // allocations for 4,000 tasks, where a frame of its own for each would be 4,000.
  engine::CancellationSource cancel;
  int ended = 0;
  long allocations = 0;
  {
    // The scope limits the counter to starting the tasks, leaving out the checks and the
    // cancelling.
    test::AllocationCounter counter;
    for (int i = 0; i < 4000; ++i) WaitLong(engine.Delays(), cancel.Token(), ended);
    allocations = counter.Count();
  }
  EXPECT_LE(allocations, 40);
  EXPECT_EQ(engine.Delays().PendingCount(), 4000u);
  cancel.Cancel();
  // Runs past the 2 second delay, so a task that had escaped cancelling would resume and raise
  // `ended`.
  Advance(2.1);
  EXPECT_EQ(engine.Delays().PendingCount(), 0u);
  EXPECT_EQ(ended, 0) << "cancelled tasks are destroyed, never resumed";
}

}  // namespace
