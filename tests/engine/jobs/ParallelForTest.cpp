#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <numeric>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/jobs/FrameArray.h"
#include "engine/jobs/JobSystem.h"
#include "engine/jobs/ThreadPoolJobSystem.h"
#include "engine/jobs/TransformAccessArray.h"
#include "support/SceneFixture.h"

namespace {

using engine::JobBackend;

struct Backend {
  JobBackend backend;
  int threads;
};

class ParallelForTest : public ::testing::TestWithParam<Backend> {
 protected:
  std::unique_ptr<engine::JobSystem> jobs = engine::CreateJobSystem(GetParam().backend, GetParam().threads);
};

/// A job in the crowd's shape: every invocation reads the whole read-only input and writes only
/// its own slot.
std::vector<float> Smooth(engine::JobSystem* jobs, const std::vector<float>& in, int batch) {
  std::vector<float> out(in.size());
  auto body = [&](int i) {
    float left = in[static_cast<size_t>(std::max(0, i - 1))];
    float right = in[std::min(in.size() - 1, static_cast<size_t>(i + 1))];
    out[static_cast<size_t>(i)] = std::sqrt(left * left + right * right) + in[static_cast<size_t>(i)] * 0.5f;
  };
  if (jobs) {
    jobs->ParallelFor(static_cast<int>(in.size()), batch, [&](int i, int /*worker*/) { body(i); });
  } else {
    for (int i = 0; i < static_cast<int>(in.size()); ++i) body(i);
  }
  return out;
}

TEST_P(ParallelForTest, GivesTheSameResultAsASerialLoop) {
  for (int count : {0, 1, 7, 8, 9, 1000, 100003}) {
    for (int batch : {1, 8, 64, 100000}) {
      std::vector<float> in(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) in[static_cast<size_t>(i)] = static_cast<float>((i * 7919) % 1000) * 0.01f;
      EXPECT_EQ(Smooth(jobs.get(), in, batch), Smooth(nullptr, in, batch)) << count << " / " << batch;
    }
  }
}

TEST_P(ParallelForTest, VisitsEveryIndexExactlyOnceInNonEmptyRanges) {
  const int count = 50000, batch = 8;
  std::vector<std::atomic<int>> visits(count);
  std::atomic<int> empty{0};
  jobs->ParallelForRanges(count, batch, [&](int begin, int end, int /*worker*/) {
    if (begin >= end) ++empty;
    for (int i = begin; i < end; ++i) visits[static_cast<size_t>(i)].fetch_add(1);
  });
  EXPECT_EQ(empty.load(), 0);
  for (int i = 0; i < count; ++i) ASSERT_EQ(visits[static_cast<size_t>(i)].load(), 1) << i;
}

TEST_P(ParallelForTest, RunsManyJobsBackToBack) {
  // Frames call a handful of jobs each, thousands of times; a pool that loses a wake-up or lets a
  // worker run past the end of a job shows up here.
  std::vector<int> data(256, 0);
  for (int round = 0; round < 2000; ++round) {
    jobs->ParallelFor(static_cast<int>(data.size()), 8,
                      [&](int i, int /*worker*/) { data[static_cast<size_t>(i)] += 1; });
  }
  for (int v : data) ASSERT_EQ(v, 2000);
}

TEST_P(ParallelForTest, RunsOnAsManyThreadsAsItHasEachWithItsOwnWorkerIndex) {
  // One batch per thread, each held until every one of them has started: the batches can only all
  // start when that many threads take part, one batch each.
  const int threads = jobs->ThreadCount();
  ASSERT_EQ(threads, GetParam().threads);
  std::atomic<int> started{0};
  std::vector<int> workerOf(static_cast<size_t>(threads), -1);
  std::vector<std::thread::id> threadOf(static_cast<size_t>(threads));
  jobs->ParallelFor(threads, 1, [&](int i, int worker) {
    workerOf[static_cast<size_t>(i)] = worker;
    threadOf[static_cast<size_t>(i)] = std::this_thread::get_id();
    ++started;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (started.load() < threads && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  });
  ASSERT_EQ(started.load(), threads);
  std::set<int> workers(workerOf.begin(), workerOf.end());
  std::set<std::thread::id> distinctThreads(threadOf.begin(), threadOf.end());
  EXPECT_EQ(distinctThreads.size(), static_cast<size_t>(threads)) << "batches held at once on distinct threads";
  EXPECT_EQ(workers.size(), static_cast<size_t>(threads)) << "each thread has its own worker index";
  EXPECT_GE(*workers.begin(), 0);
  EXPECT_LT(*workers.rbegin(), threads);
}

TEST_P(ParallelForTest, PerWorkerScratchIsNeverSharedWithinACall) {
  // Scratch indexed by the worker, written without a lock: a worker index on two threads at once
  // shows up as a sum that lost or gained a count.
  const int threads = jobs->ThreadCount();
  std::vector<std::vector<int>> scratch(static_cast<size_t>(threads));
  std::vector<long> sums(static_cast<size_t>(threads), 0);
  for (int round = 0; round < 50; ++round) {
    jobs->ParallelFor(20000, 8, [&](int i, int worker) {
      std::vector<int>& mine = scratch[static_cast<size_t>(worker)];
      mine.clear();
      for (int k = 0; k < 4; ++k) mine.push_back(i + k);
      long s = 0;
      for (int v : mine) s += v;
      sums[static_cast<size_t>(worker)] += s - 4L * i - 6;  // 0 unless another thread wrote into it
    });
  }
  for (int w = 0; w < threads; ++w) EXPECT_EQ(sums[static_cast<size_t>(w)], 0) << "worker " << w;
}

TEST_P(ParallelForTest, ALoopWithAnAffinityVisitsEveryIndexOnceHoweverItsLengthChanges) {
  // The affinity remembers how the loop was split the last time; a loop that grew, shrank or
  // emptied must still cover every index once, and so must one given another job system's affinity.
  engine::LoopAffinity kept;
  auto other = engine::CreateJobSystem(GetParam().backend, GetParam().threads);
  std::unique_ptr<engine::JobAffinity> foreign = other->NewAffinity();
  for (int count : {50000, 50000, 7, 100003, 0, 1, 50000}) {
    for (engine::JobAffinity* affinity : {&kept.For(*jobs), foreign.get()}) {
      std::vector<std::atomic<int>> visits(static_cast<size_t>(count));
      std::atomic<int> badWorker{0};
      jobs->ParallelFor(count, 8, *affinity, [&](int i, int worker) {
        if (worker < 0 || worker >= jobs->ThreadCount()) ++badWorker;
        visits[static_cast<size_t>(i)].fetch_add(1);
      });
      EXPECT_EQ(badWorker.load(), 0);
      for (int i = 0; i < count; ++i) ASSERT_EQ(visits[static_cast<size_t>(i)].load(), 1) << count << " @ " << i;
    }
  }
}

TEST_P(ParallelForTest, WritesTransformsInParallel) {
  engine::Engine e(test::TestEngineOptions());
  auto& parent = e.GetScene().CreateObject("crowd");
  parent.GetTransform().SetPosition(engine::Vec3(1, 0, 0));
  engine::TransformAccessArray transforms;
  for (int i = 0; i < 500; ++i) transforms.Add(e.GetScene().CreateObject("c", &parent.GetTransform()).GetTransform());
  engine::ParallelForTransforms(
      *jobs, transforms, [](int i, engine::Transform& t) { t.SetPosition(engine::Vec3(static_cast<float>(i), 0, 2)); });
  for (size_t i = 0; i < transforms.Size(); ++i) {
    EXPECT_FLOAT_EQ(transforms[i].Position().x, static_cast<float>(i));
    EXPECT_FLOAT_EQ(transforms[i].LocalPosition().x, static_cast<float>(i) - 1.0f);
  }
}

// Debian's oneTBB is not built for ThreadSanitizer and reports races inside its own headers, so the
// ThreadSanitizer build checks the std::thread pool and leaves oneTBB to the other builds.
#if defined(__SANITIZE_THREAD__)
#define BACKENDS \
  Backend{JobBackend::Threads, 4}, Backend{JobBackend::Threads, 1}, Backend { JobBackend::Inline, 1 }
#else
#define BACKENDS                                                                                           \
  Backend{JobBackend::Tbb, 4}, Backend{JobBackend::Threads, 4}, Backend{JobBackend::Threads, 1}, Backend { \
    JobBackend::Inline, 1                                                                                  \
  }
#endif

INSTANTIATE_TEST_SUITE_P(Backends, ParallelForTest, ::testing::Values(BACKENDS), [](const auto& info) {
  return std::string(engine::JobBackendName(info.param.backend)) + "_" + std::to_string(info.param.threads);
});

TEST(ThreadPoolJobSystemTest, WakesItsSleepingThreadsForEveryLoop) {
  // With no time spent looking for work, the pool's threads sleep between loops (the pause below is
  // far longer than that): each loop holds one batch per thread until all have started, which only
  // happens when every sleeping thread was woken for it, the one sleeper of a pool of two as well.
  for (const int threads : {2, 4}) {
    engine::ThreadPoolJobSystem jobs(threads, std::chrono::microseconds(0));
    for (int round = 0; round < 20; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::atomic<int> started{0};
      jobs.ParallelFor(threads, 1, [&](int /*i*/, int /*worker*/) {
        ++started;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (started.load() < threads && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
      });
      ASSERT_EQ(started.load(), threads) << threads << " threads, round " << round;
    }
  }
}

TEST(ThreadPoolJobSystemTest, ShortAndLongLoopsInTurnEachRunEveryIndexOnceWithTheirOwnBody) {
  // A loop of two batches can end before some threads even look at it; the next loop, far longer,
  // is then set up while they do. Each loop's body checks that it is called for its own loop with a
  // range of it, and each index is visited once. Threads that never sleep make the late looks
  // common; the narrowest of the races this guards against (a late thread reading a stretch the
  // caller is halfway through setting up) shows about once in a million rounds, so this is the
  // broad check, run for a while.
  const int threads = 8;
  engine::ThreadPoolJobSystem jobs(threads, std::chrono::seconds(10));
  std::vector<std::atomic<int>> visits(800);
  std::atomic<long> current{-1};
  std::atomic<long> wrongLoop{0}, wrongRange{0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  long rounds = 0;
  for (; std::chrono::steady_clock::now() < until; ++rounds) {
    const int count = (rounds & 1) ? 800 : 2;
    for (int i = 0; i < count; ++i) visits[static_cast<size_t>(i)] = 0;
    current = rounds;
    jobs.ParallelForRanges(count, 1, [&, round = rounds, count](int begin, int end, int /*worker*/) {
      if (current.load() != round) ++wrongLoop;
      if (begin < 0 || end > count || begin >= end) {
        ++wrongRange;
        return;
      }
      for (int i = begin; i < end; ++i) visits[static_cast<size_t>(i)].fetch_add(1);
    });
    current = -1;
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(visits[static_cast<size_t>(i)].load(), 1) << "round " << rounds << ", index " << i;
    }
    ASSERT_EQ(wrongLoop.load(), 0) << "round " << rounds;
    ASSERT_EQ(wrongRange.load(), 0) << "round " << rounds;
  }
  EXPECT_GT(rounds, 100);
}

TEST(ThreadPoolJobSystemTest, ThreadsThroughWithTheirOwnStretchTakeTheBatchesOfOneHeldUp) {
  // Three threads and nine batches: each thread starts on a stretch of three, the caller on batches
  // 0 to 2. Whoever runs batch 0 is held there until every other batch has run, which only happens
  // when threads through with their own stretches take the rest of the caller's. (The wait gives up
  // after a while, so that a pool that does not share fails instead of hanging.)
  const int threads = 3, batches = 9;
  engine::ThreadPoolJobSystem jobs(threads);
  std::atomic<int> othersDone{0};
  std::vector<std::atomic<int>> runs(batches);
  std::vector<int> ranBy(batches, -1);
  bool heldInVain = false;
  jobs.ParallelForRanges(batches, 1, [&](int begin, int /*end*/, int worker) {
    ++runs[static_cast<size_t>(begin)];
    ranBy[static_cast<size_t>(begin)] = worker;
    if (begin == 0) {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (othersDone.load() < batches - 1 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
      heldInVain = othersDone.load() < batches - 1;
      return;
    }
    ++othersDone;
  });
  EXPECT_FALSE(heldInVain) << "the batches after the held one waited for it";
  for (int b = 0; b < batches; ++b) EXPECT_EQ(runs[static_cast<size_t>(b)].load(), 1) << "batch " << b;
  const std::set<int> workers(ranBy.begin(), ranBy.end());
  EXPECT_GE(workers.size(), 2u) << "the held thread ran none of the others";
}

/// In a child process: caps the address space at what the process maps now and room for a few
/// threads' 8 MB stacks, not for 63, and starts a pool of 64. Exits 0 when it throws.
void StartAPoolOfSixtyFourUnderACap() {
  std::ifstream status("/proc/self/status");
  std::string line;
  size_t mappedKb = 0;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) mappedKb = std::stoul(line.substr(7));
  }
  const rlim_t limit = (mappedKb + 48 * 1024) * 1024;
  const rlimit cap{limit, limit};
  if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(2);
  try {
    engine::ThreadPoolJobSystem pool(64);
  } catch (const std::system_error&) {
    _exit(0);
  }
  _exit(3);  // all 63 started: the cap did not bite
}

// Short of address space for all its threads, the pool ends those that did start and reports the
// failure as an exception the job system's maker can take (a pool that left them running would end
// the process when its thread list is destroyed).
TEST(ThreadPoolJobSystemTest, APoolWhoseThreadsCannotAllStartThrowsAndEndsThoseThatDid) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartAPoolOfSixtyFourUnderACap(), ::testing::ExitedWithCode(0), "");
#endif
}

TEST(FrameArrayTest, KeepsItsStorageBetweenFrames) {
  engine::FrameArray<int> a;
  a.ResizeZeroed(1000);
  a[5] = 7;
  const int* storage = a.Data();
  a.ResizeZeroed(800);
  EXPECT_EQ(a.Data(), storage);
  EXPECT_EQ(a[5], 0) << "zero-filled again";
  a.ResizeZeroed(1000);
  EXPECT_EQ(a.Data(), storage);
}

}  // namespace
