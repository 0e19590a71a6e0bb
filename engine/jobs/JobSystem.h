#pragma once
/// Parallel-for jobs. The crowd runs each of its steps as one job over its record array and waits
/// for it; every invocation writes only its own slot or its worker's scratch, so the steps need no
/// locks.
///
///   jobs.ParallelFor(count, 8, [&](int i, int worker) { out[i] = Step(in, i, scratch[worker]); });
///
/// `worker` names the thread that runs the invocation, in [0, ThreadCount()); within one call no two
/// threads share a worker index, so per-worker scratch (sized ThreadCount()) needs no lock and no
/// thread_local. The call returns when every invocation is done.
///
/// Three implementations share this interface:
///  - TbbJobSystem: oneTBB's work-stealing scheduler, the one the game ships with;
///  - ThreadPoolJobSystem: a std::thread pool for the frame's loops (each thread keeps a stretch of
///    its own, and stays awake between the loops of a frame), clean under ThreadSanitizer (Debian's
///    oneTBB is not built for it and raises false reports inside its own headers);
///  - InlineJobSystem: runs every batch on the calling thread, in order, as worker 0.
/// A job body must not start another ParallelFor, nor throw (the thread pool carries no exception back).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/jobs/JobAffinity.h"

namespace engine {

enum class JobBackend { Tbb, Threads, Inline };

class JobSystem {
 public:
  /// The body of a parallel loop: runs indices [begin, end) on worker `worker`.
  using RangeBody = std::function<void(int begin, int end, int worker)>;

  JobSystem();
  virtual ~JobSystem() = default;
  JobSystem(const JobSystem&) = delete;
  JobSystem& operator=(const JobSystem&) = delete;
  virtual const char* Name() const = 0;
  /// Threads that run batches, the caller included; every worker index is below it.
  virtual int ThreadCount() const = 0;
  /// Runs body(begin, end, worker) over [0, count) in ranges of at least `batch` indices (the last
  /// one may be shorter) and waits.
  virtual void ParallelForRanges(int count, int batch, const RangeBody& body) = 0;
  /// The same, for a loop that keeps `affinity` between its runs (see JobAffinity). An affinity
  /// made by another job system is passed over.
  virtual void ParallelForRanges(int count, int batch, const RangeBody& body, JobAffinity& /*affinity*/) {
    ParallelForRanges(count, batch, body);
  }
  /// A new affinity for one of this job system's loops.
  virtual std::unique_ptr<JobAffinity> NewAffinity() { return std::make_unique<JobAffinity>(Serial()); }
  /// Tells job systems apart for as long as the program runs (an address may be reused).
  uint64_t Serial() const { return _serial; }

  /// Runs fn(index, worker) for every index in [0, count) and waits.
  template <class Fn>
  void ParallelFor(int count, int batch, Fn&& fn) {
    ParallelForRanges(count, batch, [&fn](int begin, int end, int worker) {
      for (int i = begin; i < end; ++i) fn(i, worker);
    });
  }
  /// The same, with the loop's affinity.
  template <class Fn>
  void ParallelFor(int count, int batch, JobAffinity& affinity, Fn&& fn) {
    ParallelForRanges(
        count, batch,
        [&fn](int begin, int end, int worker) {
          for (int i = begin; i < end; ++i) fn(i, worker);
        },
        affinity);
  }

 private:
  uint64_t _serial;
};

/// Where part `part` of `parts` near-equal parts of [0, total) starts (part `parts` starts at
/// `total`): the split a loop uses to hand each of its threads or tasks a run of its own.
constexpr size_t PartStart(size_t total, size_t part, size_t parts) { return total * part / parts; }

/// The backend chosen at build time (TRADESFOLK_JOBS).
JobBackend DefaultJobBackend();
const char* JobBackendName(JobBackend backend);
/// Parses "tbb", "threads" or "inline"; false for anything else.
bool ParseJobBackend(const std::string& text, JobBackend& out);
/// `threads` <= 0 picks the machine's hardware concurrency.
std::unique_ptr<JobSystem> CreateJobSystem(JobBackend backend, int threads = 0);

}  // namespace engine
