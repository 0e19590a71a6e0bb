#include "engine/jobs/TbbJobSystem.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>

namespace engine {

struct TbbJobSystem::Arena {
  explicit Arena(int threads) : arena(threads) {}
  tbb::task_arena arena;
};

TbbJobSystem::TbbJobSystem(int threads) : _threads(threads), _arena(std::make_unique<Arena>(threads)) {}

// Defined here because the unique_ptr can only delete Arena where its type is complete.
TbbJobSystem::~TbbJobSystem() = default;

void TbbJobSystem::ParallelForRanges(int count, int batch, const RangeBody& body) {
  if (count <= 0) return;
  batch = std::max(1, batch);
  if (count <= batch) {
    body(0, count, 0);  // no task runs in the arena meanwhile, so worker 0 is free
    return;
  }
  _arena->arena.execute([&] {
    tbb::parallel_for(tbb::blocked_range<int>(0, count, static_cast<size_t>(batch)),
                      [&body](const tbb::blocked_range<int>& r) {
                        // The thread's slot in the arena: below the arena's width, one thread per slot.
                        body(r.begin(), r.end(), tbb::this_task_arena::current_thread_index());
                      });
  });
}

}  // namespace engine
