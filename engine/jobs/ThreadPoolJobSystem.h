#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/jobs/JobSystem.h"

namespace engine {

/// A fixed pool of std::threads. The caller works on batches too; batches are handed out from an
/// atomic counter, and the call returns once every batch is done and no worker still holds the job.
/// The caller is worker 0, the pool's threads workers 1 to N - 1.
class ThreadPoolJobSystem final : public JobSystem {
 public:
  explicit ThreadPoolJobSystem(int threads);
  ~ThreadPoolJobSystem() override;

  const char* Name() const override { return "threads"; }
  int ThreadCount() const override { return static_cast<int>(_workers.size()) + 1; }
  void ParallelForRanges(int count, int batch, const RangeBody& body) override;

 private:
  struct Job {
    const RangeBody* body = nullptr;
    int count = 0;
    int batch = 1;
    int batches = 0;
  };
  void WorkerLoop(int worker);
  void RunBatches(const Job& job, int worker);

  std::vector<std::thread> _workers;
  std::mutex _mutex;
  std::condition_variable _workReady, _workDone;
  Job _job;
  uint64_t _generation = 0;
  int _workersInside = 0;
  std::atomic<int> _nextBatch{0};
  std::atomic<int> _batchesDone{0};
  std::atomic<bool> _inParallelFor{false};
  bool _stopping = false;
};

}  // namespace engine
