#pragma once
#include <memory>

#include "engine/jobs/JobSystem.h"

namespace engine {

/// oneTBB's parallel_for with the batch size as grain size, in an arena of the given width. The
/// scheduler's own partitioner decides how many batches go into one task: handing out thousands
/// of 8-index tasks one by one costs more than the work in them. A range's worker index is its thread's
/// slot in the arena.
class TbbJobSystem final : public JobSystem {
 public:
  explicit TbbJobSystem(int threads);
  ~TbbJobSystem() override;

  const char* Name() const override { return "tbb"; }
  int ThreadCount() const override { return _threads; }
  void ParallelForRanges(int count, int batch, const RangeBody& body) override;
  /// Hands the ranges out with oneTBB's affinity partitioner, which the affinity holds.
  void ParallelForRanges(int count, int batch, const RangeBody& body, JobAffinity& affinity) override;
  std::unique_ptr<JobAffinity> NewAffinity() override;

 private:
  struct Arena;
  struct Affinity;
  template <class Partitioner>
  void Run(int count, int batch, const RangeBody& body, Partitioner& partitioner);
  Affinity* Ours(JobAffinity& affinity) const;
  int _threads;
  std::unique_ptr<Arena> _arena;
};

}  // namespace engine
