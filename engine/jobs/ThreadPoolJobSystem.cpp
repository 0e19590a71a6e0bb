#include "engine/jobs/ThreadPoolJobSystem.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/core/Assert.h"

namespace engine {

namespace {

/// Tells the core that this thread is waiting on memory another one will write.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#else
  std::this_thread::yield();
#endif
}

uint64_t Cursor(uint32_t loop, uint32_t batch) { return (static_cast<uint64_t>(loop) << 32) | batch; }

}  // namespace

ThreadPoolJobSystem::ThreadPoolJobSystem(int threads, std::chrono::microseconds spin)
    : _threadCount(std::max(1, threads)), _spin(spin), _stretches(new Stretch[static_cast<size_t>(_threadCount)]) {
  _workers.reserve(static_cast<size_t>(_threadCount - 1));
  try {
    for (int i = 1; i < _threadCount; ++i) _workers.emplace_back([this, i] { WorkerLoop(i); });
  } catch (const std::system_error&) {
    Stop();  // the threads that did start end before the error leaves
    throw;
  }
}

ThreadPoolJobSystem::~ThreadPoolJobSystem() { Stop(); }

void ThreadPoolJobSystem::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stopping.store(true);
  }
  _wake.notify_all();
  for (auto& t : _workers) t.join();
}

bool ThreadPoolJobSystem::Take(Stretch& stretch, uint32_t loop, uint32_t& batch) {
  uint64_t cursor = stretch.next.load(std::memory_order_acquire);
  for (;;) {
    if (static_cast<uint32_t>(cursor >> 32) != loop) return false;  // that loop has ended
    const uint32_t next = static_cast<uint32_t>(cursor);
    // The caller sets the end up before the cursor: an end of the next loop beside a cursor of this
    // one means this loop has ended.
    const uint64_t end = stretch.end.load(std::memory_order_relaxed);
    if (static_cast<uint32_t>(end >> 32) != loop || next >= static_cast<uint32_t>(end)) return false;
    if (stretch.next.compare_exchange_weak(cursor, cursor + 1, std::memory_order_acq_rel)) {
      batch = next;
      return true;
    }
  }
}

void ThreadPoolJobSystem::RunBatches(uint32_t loop, int worker) {
  // The loop's description is read once a batch of it is taken: the loop is running then, and the
  // caller writes the next loop's only after every batch of this one is done.
  const RangeBody* body = nullptr;
  int64_t count = 0, batchSize = 1;
  int done = 0;
  uint32_t batch = 0;
  for (int k = 0; k < _threadCount; ++k) {
    Stretch& stretch = _stretches[static_cast<size_t>((worker + k) % _threadCount)];
    while (Take(stretch, loop, batch)) {
      if (!body) {
        body = _body.load(std::memory_order_relaxed);
        count = _count.load(std::memory_order_relaxed);
        batchSize = _batch.load(std::memory_order_relaxed);
      }
      const int64_t begin = static_cast<int64_t>(batch) * batchSize;
      (*body)(static_cast<int>(begin), static_cast<int>(std::min(count, begin + batchSize)), worker);
      ++done;
    }
  }
  if (done > 0) _batchesDone.fetch_add(done, std::memory_order_acq_rel);
}

void ThreadPoolJobSystem::WorkerLoop(int worker) {
  uint32_t seen = 0;
  for (;;) {
    // Awake for a while: the next loop of the frame usually follows within it.
    const auto giveUp = std::chrono::steady_clock::now() + _spin;
    uint32_t loop = _loop.load(std::memory_order_acquire);
    for (int spins = 0; loop == seen && !_stopping.load(std::memory_order_relaxed); ++spins) {
      Pause();
      if ((spins & 255) == 255 && std::chrono::steady_clock::now() > giveUp) break;
      loop = _loop.load(std::memory_order_acquire);
    }
    if (loop == seen) {
      std::unique_lock lock(_mutex);
      _sleepers.fetch_add(1);
      _wake.wait(lock, [&] { return _stopping.load() || _loop.load() != seen; });
      _sleepers.fetch_sub(1);
      loop = _loop.load(std::memory_order_acquire);
    }
    if (_stopping.load()) return;
    seen = loop;
    RunBatches(loop, worker);
  }
}

void ThreadPoolJobSystem::ParallelForRanges(int count, int batch, const RangeBody& body) {
  batch = std::max(1, batch);
  // In 64 bits: a count near the largest int would overflow the sums.
  const int batches = count > 0 ? static_cast<int>((static_cast<int64_t>(count) + batch - 1) / batch) : 0;
  if (batches <= 1 || _workers.empty()) {
    for (int64_t begin = 0; begin < count; begin += batch) {
      body(static_cast<int>(begin), static_cast<int>(std::min<int64_t>(count, begin + batch)), 0);
    }
    return;
  }
  const bool wasInside = _inParallelFor.exchange(true);
  ENGINE_ASSERT(!wasInside, "ParallelFor called from inside a job or from two threads at once");
  // A thread still looking at the last loop (it took none of its batches, so the loop could end
  // without it) takes nothing from the stretches set up below: their ends and cursors carry the new
  // loop's number, and the last loop's cursors are all at their ends.
  const uint32_t loop = _loop.load(std::memory_order_relaxed) + 1;
  _body.store(&body, std::memory_order_relaxed);
  _count.store(count, std::memory_order_relaxed);
  _batch.store(batch, std::memory_order_relaxed);
  _batchesDone.store(0, std::memory_order_relaxed);
  const size_t threads = static_cast<size_t>(_threadCount), all = static_cast<size_t>(batches);
  for (size_t t = 0; t < threads; ++t) {
    _stretches[t].end.store(Cursor(loop, static_cast<uint32_t>(PartStart(all, t + 1, threads))),
                            std::memory_order_relaxed);
    _stretches[t].next.store(Cursor(loop, static_cast<uint32_t>(PartStart(all, t, threads))),
                             std::memory_order_release);
  }
  _loop.store(loop);  // sequentially consistent with the sleepers' count below, and theirs
  if (_sleepers.load() > 0) {
    std::lock_guard lock(_mutex);
    _wake.notify_all();
  }
  RunBatches(loop, 0);
  while (_batchesDone.load(std::memory_order_acquire) < batches) Pause();
  _inParallelFor.store(false);
}

}  // namespace engine
