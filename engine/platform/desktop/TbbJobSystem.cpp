/*
 * Splits an index range over the threads of a oneTBB arena. Both ParallelForRanges overloads can
 * end in Run and differ in the partitioner: a fresh automatic one, or the one kept in an affinity
 * object, which lets repeated loops favour the same threads for the same indices.
 */
#include "engine/platform/desktop/TbbJobSystem.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>

namespace engine {

struct TbbJobSystem::Arena {
  explicit Arena(int threads) : arena(threads) {}
  tbb::task_arena arena;
};

struct TbbJobSystem::Affinity final : JobAffinity {
  using JobAffinity::JobAffinity;
  tbb::affinity_partitioner partitioner;
};

TbbJobSystem::TbbJobSystem(int threads) : _threads(threads), _arena(std::make_unique<Arena>(threads)) {}

TbbJobSystem::~TbbJobSystem() = default;

template <class Partitioner>
void TbbJobSystem::Run(int count, int batch, const RangeBody& body, Partitioner& partitioner) {
  if (count <= 0) return;
  // A blocked_range needs a positive grain size, so a batch of 0 or less becomes 1.
  batch = std::max(1, batch);
  if (count <= batch) {
    body(0, count, 0);  // no task runs in the arena meanwhile, so worker 0 is free
    return;
  }
  // The call returns when the loop is done, so capturing by reference is valid. With count 100 and
  // batch 32 a range can split into 50 and then 25, so body must accept sizes other than batch.
  _arena->arena.execute([&] {
    tbb::parallel_for(
        tbb::blocked_range<int>(0, count, static_cast<size_t>(batch)),
        [&body](const tbb::blocked_range<int>& r) {
          // The thread's slot in the arena: below the arena's width, one thread per slot.
          body(r.begin(), r.end(), tbb::this_task_arena::current_thread_index());
        },
        partitioner);
  });
}

TbbJobSystem::Affinity* TbbJobSystem::Ours(JobAffinity& affinity) const {
  // An affinity made by another job system gives null, and the caller then falls back to the
  // automatic partitioner.
  return affinity.JobSystemSerial() == Serial() ? dynamic_cast<Affinity*>(&affinity) : nullptr;
}

void TbbJobSystem::ParallelForRanges(int count, int batch, const RangeBody& body) {
  tbb::auto_partitioner partitioner;
  Run(count, batch, body, partitioner);
}

void TbbJobSystem::ParallelForRanges(int count, int batch, const RangeBody& body, JobAffinity& affinity) {
  if (Affinity* ours = Ours(affinity)) {
    Run(count, batch, body, ours->partitioner);
  } else {
    ParallelForRanges(count, batch, body);
  }
}

std::unique_ptr<JobAffinity> TbbJobSystem::NewAffinity() { return std::make_unique<Affinity>(Serial()); }

std::unique_ptr<JobSystem> CreateTbbJobSystem(int threads) { return std::make_unique<TbbJobSystem>(threads); }

}  // namespace engine
