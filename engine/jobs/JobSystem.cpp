#include "engine/jobs/JobSystem.h"

#include <thread>

#include "engine/jobs/InlineJobSystem.h"
#include "engine/jobs/TbbJobSystem.h"
#include "engine/jobs/ThreadPoolJobSystem.h"

namespace engine {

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
    return false;
  }
  return true;
}

std::unique_ptr<JobSystem> CreateJobSystem(JobBackend backend, int threads) {
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  switch (backend) {
    case JobBackend::Tbb: return std::make_unique<TbbJobSystem>(threads);
    case JobBackend::Threads: return std::make_unique<ThreadPoolJobSystem>(threads);
    case JobBackend::Inline: return std::make_unique<InlineJobSystem>();
  }
  return std::make_unique<InlineJobSystem>();
}

}  // namespace engine
