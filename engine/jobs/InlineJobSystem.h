#pragma once
#include "engine/jobs/JobSystem.h"

namespace engine {

/// Runs every batch on the calling thread, in index order.
class InlineJobSystem final : public JobSystem {
 public:
  const char* Name() const override { return "inline"; }
  int ThreadCount() const override { return 1; }
  void ParallelForRanges(int count, int batch, const std::function<void(int, int)>& body) override;
};

}  // namespace engine
