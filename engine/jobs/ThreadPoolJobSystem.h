#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/jobs/JobSystem.h"

namespace engine {

/// A fixed pool of std::threads for fork-join loops, made for a frame of a few loops one after the
/// other over the same records:
///  - every thread has a stretch of its own of a loop's batches (the caller the first), so a loop
///    over the same array gives each thread the records it had the last time, still in its caches;
///    a thread through with its own stretch takes batches from the others' until none are left;
///  - a thread that runs out of work keeps looking for the next loop for a short while (`spin`)
///    before it sleeps, so the loops of one frame find it awake; a sleeping thread is woken only
///    when there is one.
/// The caller is worker 0, the pool's threads workers 1 to N - 1. Clean under ThreadSanitizer: the
/// threads share nothing but atomics and what the mutex guards.
class ThreadPoolJobSystem final : public JobSystem {
 public:
  explicit ThreadPoolJobSystem(int threads, std::chrono::microseconds spin = std::chrono::microseconds(300));
  ~ThreadPoolJobSystem() override;

  const char* Name() const override { return "threads"; }
  int ThreadCount() const override { return _threadCount; }
  // Each thread starts on its own stretch of batches anyway: an affinity adds nothing.
  using JobSystem::ParallelForRanges;
  void ParallelForRanges(int count, int batch, const RangeBody& body) override;

 private:
  /// A thread's stretch of the current loop's batches: the next batch to take and the end, each with
  /// the loop's number in its upper half, so a thread that looks late (at a loop that has ended, or at
  /// a stretch half set up for the next one) takes nothing.
  struct alignas(64) Stretch {
    std::atomic<uint64_t> next{0};
    std::atomic<uint64_t> end{0};
  };
  /// Ends the threads and waits for them.
  void Stop();
  void WorkerLoop(int worker);
  /// Runs batches of loop `loop` for `worker`: its own stretch first, then the others'.
  void RunBatches(uint32_t loop, int worker);
  /// Takes the next batch of `stretch` for loop `loop`, or returns false when it has none left.
  bool Take(Stretch& stretch, uint32_t loop, uint32_t& batch);

  int _threadCount;
  std::chrono::microseconds _spin;
  std::unique_ptr<Stretch[]> _stretches;
  // The current loop; written by the caller before the loop's number is published.
  std::atomic<const RangeBody*> _body{nullptr};
  std::atomic<int> _count{0};
  std::atomic<int> _batch{1};
  alignas(64) std::atomic<uint32_t> _loop{0};  // the current loop's number
  alignas(64) std::atomic<int> _batchesDone{0};
  alignas(64) std::atomic<int> _sleepers{0};
  std::atomic<bool> _stopping{false};
  std::atomic<bool> _inParallelFor{false};
  std::mutex _mutex;
  std::condition_variable _wake;
  std::vector<std::thread> _workers;
};

}  // namespace engine
