#include "engine/jobs/ThreadPoolJobSystem.h"

#include <algorithm>

#include "engine/core/Assert.h"

namespace engine {

ThreadPoolJobSystem::ThreadPoolJobSystem(int threads) {
  int workers = std::max(0, threads - 1);
  _workers.reserve(workers);
  for (int i = 0; i < workers; ++i) _workers.emplace_back([this, i] { WorkerLoop(i + 1); });
}

ThreadPoolJobSystem::~ThreadPoolJobSystem() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _workReady.notify_all();
  for (auto& t : _workers) t.join();
}

void ThreadPoolJobSystem::RunBatches(const Job& job, int worker) {
  for (;;) {
    int b = _nextBatch.fetch_add(1, std::memory_order_relaxed);
    if (b >= job.batches) return;
    int begin = b * job.batch;
    (*job.body)(begin, std::min(job.count, begin + job.batch), worker);
    _batchesDone.fetch_add(1, std::memory_order_acq_rel);
  }
}

void ThreadPoolJobSystem::WorkerLoop(int worker) {
  uint64_t seen = 0;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(_mutex);
      _workReady.wait(lock, [&] { return _stopping || (_generation != seen && _job.body != nullptr); });
      if (_stopping) return;
      seen = _generation;
      job = _job;
      ++_workersInside;
    }
    RunBatches(job, worker);
    {
      std::lock_guard lock(_mutex);
      --_workersInside;
    }
    _workDone.notify_all();
  }
}

void ThreadPoolJobSystem::ParallelForRanges(int count, int batch, const RangeBody& body) {
  if (count <= 0) return;
  batch = std::max(1, batch);
  int batches = (count + batch - 1) / batch;
  if (batches == 1 || _workers.empty()) {
    for (int begin = 0; begin < count; begin += batch) body(begin, std::min(count, begin + batch), 0);
    return;
  }
  bool wasInside = _inParallelFor.exchange(true);
  ENGINE_ASSERT(!wasInside, "ParallelFor called from inside a job or from two threads at once");
  Job job{&body, count, batch, batches};
  {
    std::lock_guard lock(_mutex);
    _job = job;
    _nextBatch.store(0, std::memory_order_relaxed);
    _batchesDone.store(0, std::memory_order_relaxed);
    ++_generation;
  }
  _workReady.notify_all();
  RunBatches(job, 0);
  {
    std::unique_lock lock(_mutex);
    _workDone.wait(lock,
                   [&] { return _batchesDone.load(std::memory_order_acquire) == batches && _workersInside == 0; });
    _job = Job{};
  }
  _inParallelFor.store(false);
}

}  // namespace engine
