/*
 * Hands each loop to the wrapped job system with the caller's body inside a watcher, which notes
 * the thread, checks the worker index and then runs the body. A broken promise is stored as text
 * for Violation() instead of stopping the loop, and only the first is kept, since later ones may
 * just follow from it.
 */
#include "support/WorkerCheckingJobSystem.h"

#include <fmt/format.h>

namespace test {

WorkerCheckingJobSystem::WorkerCheckingJobSystem(std::unique_ptr<engine::JobSystem> inner)
    : _inner(std::move(inner)),
      _busy(new std::atomic<bool>[static_cast<size_t>(_inner->ThreadCount())]),
      _ranges(new std::atomic<int>[static_cast<size_t>(_inner->ThreadCount())]) {
  for (int w = 0; w < _inner->ThreadCount(); ++w) {
    _busy[w] = false;
    _ranges[w] = 0;
  }
}

void WorkerCheckingJobSystem::Fail(std::string what) {
  std::lock_guard lock(_mutex);
  if (_violation.empty()) _violation = std::move(what);
}

engine::JobSystem::RangeBody WorkerCheckingJobSystem::Watched(const RangeBody& body) {
  // Holds body by reference, so the watcher must not be called after the ParallelForRanges call
  // that made it has returned.
  return [this, &body](int begin, int end, int worker) {
    {
      std::lock_guard lock(_mutex);
      _threads.insert(std::this_thread::get_id());
    }
    if (worker < 0 || worker >= _inner->ThreadCount()) {
      Fail(fmt::format("worker index {} outside [0, {})", worker, _inner->ThreadCount()));
      // The index would reach outside _busy and _ranges, so both are left alone; the body still
      // runs and the caller's loop stays complete.
      body(begin, end, worker);
      return;
    }
    // exchange returns the old value: true means that another range has not yet cleared this
    // index.
    if (_busy[worker].exchange(true)) Fail(fmt::format("worker index {} ran on two threads at once", worker));
    ++_ranges[worker];
    body(begin, end, worker);
    _busy[worker] = false;
  };
}

void WorkerCheckingJobSystem::ParallelForRanges(int count, int batch, const RangeBody& body) {
  _inner->ParallelForRanges(count, batch, Watched(body));
}

void WorkerCheckingJobSystem::ParallelForRanges(int count, int batch, const RangeBody& body,
                                                engine::JobAffinity& affinity) {
  // Keyed by the address of the caller's affinity, so a loop that passes the same one again gets
  // the same inner affinity.
  _inner->ParallelForRanges(count, batch, Watched(body), _innerAffinities[&affinity].For(*_inner));
}

size_t WorkerCheckingJobSystem::ThreadsSeen() const {
  std::lock_guard lock(_mutex);
  return _threads.size();
}

size_t WorkerCheckingJobSystem::WorkersSeen() const {
  size_t seen = 0;
  for (int w = 0; w < _inner->ThreadCount(); ++w) seen += _ranges[w] > 0 ? 1 : 0;
  return seen;
}

std::string WorkerCheckingJobSystem::Violation() const {
  std::lock_guard lock(_mutex);
  return _violation;
}

}  // namespace test
