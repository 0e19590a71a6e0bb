#pragma once
/// A job system for tests that runs every range on a real job system and watches it: which threads
/// ran ranges, and whether the worker-index promise held (every index below ThreadCount(), no index
/// on two threads at once). A test that asks for worker threads checks ThreadsSeen() > 1, so it
/// fails when its job system never started them.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/jobs/JobSystem.h"

namespace test {

class WorkerCheckingJobSystem final : public engine::JobSystem {
 public:
  explicit WorkerCheckingJobSystem(std::unique_ptr<engine::JobSystem> inner);

  const char* Name() const override { return _inner->Name(); }
  int ThreadCount() const override { return _inner->ThreadCount(); }
  void ParallelForRanges(int count, int batch, const RangeBody& body) override;
  void ParallelForRanges(int count, int batch, const RangeBody& body, engine::JobAffinity& affinity) override;

  /// Distinct threads that ran at least one range so far.
  size_t ThreadsSeen() const;
  /// Distinct worker indices that ran at least one range so far.
  size_t WorkersSeen() const;
  /// Empty while the promise held; otherwise what went wrong first.
  std::string Violation() const;

 private:
  void Fail(std::string what);
  /// `body` as watched: the range's thread noted, its worker index checked.
  RangeBody Watched(const RangeBody& body);

  std::unique_ptr<engine::JobSystem> _inner;
  std::unique_ptr<std::atomic<bool>[]> _busy;   // per worker index: a range runs on it now
  std::unique_ptr<std::atomic<int>[]> _ranges;  // per worker index: ranges run
  mutable std::mutex _mutex;
  std::set<std::thread::id> _threads;
  // The inner job system's affinity for each of the callers' loops (their affinities are this one's).
  std::map<const engine::JobAffinity*, engine::LoopAffinity> _innerAffinities;
  std::string _violation;
};

}  // namespace test
