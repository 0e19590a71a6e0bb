// The trial of how many worker threads can start runs once for a count in a process: every engine
// (each test's, the bake's) makes a job system, and trying the threads each time started and ended
// a thread a core for every one of them.

#include <gtest/gtest.h>

#include <thread>

#include "engine/jobs/JobSystem.h"
#include "engine/loop/Engine.h"
#include "engine/platform/WorkerThreadTrial.h"
#include "support/SceneFixture.h"

namespace {

using engine::WorkerThreadTrial;

TEST(WorkerThreadTrialTest, ACountThatStartedOnceIsNotTriedAgainByLaterJobSystemsOrEngines) {
  auto first = engine::CreateJobSystem(engine::JobBackend::Threads, 4);
  ASSERT_EQ(first->ThreadCount(), 4);
  const int trials = WorkerThreadTrial::TrialsRun();
  EXPECT_GE(trials, 1);
  for (int threads : {4, 2, 3}) {
    auto again = engine::CreateJobSystem(engine::JobBackend::Threads, threads);
    EXPECT_EQ(again->ThreadCount(), threads) << "it still gets every thread it asks for";
  }
  {
    engine::Engine e(test::TestEngineOptions(engine::JobBackend::Threads, 4));
    EXPECT_EQ(e.Jobs().ThreadCount(), 4);
  }
  EXPECT_EQ(WorkerThreadTrial::TrialsRun(), trials);

  // More workers than any job system here has asked for: tried once, then known.
  const int more = static_cast<int>(std::thread::hardware_concurrency()) + 8;
  EXPECT_EQ(WorkerThreadTrial::Try(more).started, more);
  EXPECT_EQ(WorkerThreadTrial::TrialsRun(), trials + 1);
  const WorkerThreadTrial::Outcome known = WorkerThreadTrial::Try(more);
  EXPECT_EQ(known.started, more);
  EXPECT_EQ(known.failure, "");
  EXPECT_EQ(WorkerThreadTrial::TrialsRun(), trials + 1);
}

}  // namespace
