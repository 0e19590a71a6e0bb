/*
 * Numbers job systems as they are constructed, ties a loop's affinity to that number, and converts
 * backends to and from their text names.
 */
#include "engine/jobs/JobSystem.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextJobSystemSerial{1};
}  // namespace

// Relaxed order is enough: the atomic add alone gives every constructor a different number, even
// across threads.
JobSystem::JobSystem() : _serial(nextJobSystemSerial.fetch_add(1, std::memory_order_relaxed)) {}

JobAffinity& LoopAffinity::For(JobSystem& jobs) {
  // When system 2 runs a loop last run by system 1, the old affinity is destroyed, so references
  // returned earlier dangle.
  if (!_affinity || _affinity->JobSystemSerial() != jobs.Serial()) _affinity = jobs.NewAffinity();
  return *_affinity;
}

JobBackend DefaultJobBackend() {
#if defined(TRADESFOLK_DEFAULT_JOBS_THREADS)
  return JobBackend::Threads;
#elif defined(TRADESFOLK_DEFAULT_JOBS_INLINE)
  return JobBackend::Inline;
#else
  return JobBackend::Tbb;
#endif
}

const char* JobBackendName(JobBackend backend) {
  switch (backend) {
    case JobBackend::Tbb: return "tbb";
    case JobBackend::Threads: return "threads";
    case JobBackend::Inline: return "inline";
  }
  return "?";
}

bool ParseJobBackend(const std::string& text, JobBackend& out) {
  if (text == "tbb") {
    out = JobBackend::Tbb;
  } else if (text == "threads") {
    out = JobBackend::Threads;
  } else if (text == "inline") {
    out = JobBackend::Inline;
  } else {
    // `out` keeps its earlier value here.
    return false;
  }
  return true;
}

// CreateJobSystem is in engine/platform/JobBackends.cpp, which builds only the backends the platform has.

}  // namespace engine
