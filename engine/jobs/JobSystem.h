#pragma once
/// Parallel-for jobs. The crowd runs each of its steps as one job over its record array and waits
/// for it; every invocation writes only its own slot, so the steps need no locks.
///
///   jobs.ParallelFor(count, 8, [&](int i) { out[i] = Step(in, i); });  // returns when all are done
///
/// Three implementations share this interface:
///  - TbbJobSystem: oneTBB's work-stealing scheduler, the one the game ships with;
///  - ThreadPoolJobSystem: a plain std::thread pool, clean under ThreadSanitizer (Debian's oneTBB
///    is not built for it and raises false reports inside its own headers);
///  - InlineJobSystem: runs every batch on the calling thread, in order, for debugging.
/// A job body must not start another ParallelFor.

#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class JobBackend { Tbb, Threads, Inline };

class JobSystem {
 public:
  virtual ~JobSystem() = default;
  virtual const char* Name() const = 0;
  /// Threads that run batches, the caller included.
  virtual int ThreadCount() const = 0;
  /// Runs body(begin, end) over [0, count) in ranges of at least `batch` indices (the last one
  /// may be shorter) and waits.
  virtual void ParallelForRanges(int count, int batch, const std::function<void(int, int)>& body) = 0;

  template <class Fn>
  void ParallelFor(int count, int batch, Fn&& fn) {
    ParallelForRanges(count, batch, [&fn](int begin, int end) {
      for (int i = begin; i < end; ++i) fn(i);
    });
  }
};

/// The backend chosen at build time (TRADESFOLK_JOBS).
JobBackend DefaultJobBackend();
const char* JobBackendName(JobBackend backend);
/// Parses "tbb", "threads" or "inline"; false for anything else.
bool ParseJobBackend(const std::string& text, JobBackend& out);
/// `threads` <= 0 picks the machine's hardware concurrency.
std::unique_ptr<JobSystem> CreateJobSystem(JobBackend backend, int threads = 0);

}  // namespace engine
