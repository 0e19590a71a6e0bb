// The job systems this build has, chosen at run time (--jobs). The platform's build adds the
// backends it can run (TRADESFOLK_JOBS_TBB, TRADESFOLK_JOBS_THREADS); the inline one is always here.

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/jobs/InlineJobSystem.h"
#include "engine/jobs/JobSystem.h"
#include "engine/platform/WorkerThreadTrial.h"
#if defined(TRADESFOLK_JOBS_THREADS)
#include "engine/jobs/ThreadPoolJobSystem.h"
#endif

namespace engine {

#if defined(TRADESFOLK_JOBS_TBB)
// Defined beside the oneTBB backend, in the desktop's folder, which this portable file does not include.
std::unique_ptr<JobSystem> CreateTbbJobSystem(int threads);
#endif

namespace {

/// The threads a job system may have in all (the caller's among them): `threads`, or fewer, named,
/// when not all of its workers can start.
int ThreadsThatFit(int threads) {
  const int workers = threads - 1;
  const WorkerThreadTrial::Outcome trial = WorkerThreadTrial::Try(workers);
  if (trial.started < workers) {
    Log::Warning("could not start " + std::to_string(workers) + " worker threads: " + trial.failure +
                 ", running with fewer (" + std::to_string(trial.started) + ")");
  }
  return trial.started + 1;
}

}  // namespace

std::unique_ptr<JobSystem> CreateJobSystem(JobBackend backend, int threads) {
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (backend != JobBackend::Inline && threads > 1) {
    threads = ThreadsThatFit(threads);
    if (threads == 1) return std::make_unique<InlineJobSystem>();
  }
  switch (backend) {
    case JobBackend::Tbb:
#if defined(TRADESFOLK_JOBS_TBB)
      return CreateTbbJobSystem(threads);
#else
      break;
#endif
    case JobBackend::Threads:
#if defined(TRADESFOLK_JOBS_THREADS)
      try {
        return std::make_unique<ThreadPoolJobSystem>(threads);
      } catch (const std::system_error& e) {
        // Memory went to something else since the threads above started.
        Log::Warning(std::string("could not start the worker threads: ") + e.what() + ", running jobs inline");
        return std::make_unique<InlineJobSystem>();
      }
#else
      break;
#endif
    case JobBackend::Inline: return std::make_unique<InlineJobSystem>();
  }
  Log::Warning(std::string("This build has no '") + JobBackendName(backend) +
               "' job system (it runs on one thread); jobs run inline");
  return std::make_unique<InlineJobSystem>();
}

}  // namespace engine
