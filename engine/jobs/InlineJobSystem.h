#pragma once
#include "engine/jobs/JobSystem.h"

namespace engine {

/// Runs every batch on the calling thread, in index order, as worker 0.
class InlineJobSystem final : public JobSystem {
 public:
  const char* Name() const override { return "inline"; }
  int ThreadCount() const override { return 1; }
  using JobSystem::ParallelForRanges;  // the affinity is no use to it: one way of handing out ranges
  void ParallelForRanges(int count, int batch, const RangeBody& body) override;
};

}  // namespace engine
