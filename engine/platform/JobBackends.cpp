// The job systems this build has, chosen at run time (--jobs). The platform's build adds the
// backends it can run (TRADESFOLK_JOBS_TBB, TRADESFOLK_JOBS_THREADS); the inline one is always here.

#include <algorithm>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/jobs/InlineJobSystem.h"
#include "engine/jobs/JobSystem.h"
#if defined(TRADESFOLK_JOBS_THREADS)
#include "engine/jobs/ThreadPoolJobSystem.h"
#endif
#if defined(TRADESFOLK_JOBS_TBB)
#include "engine/platform/desktop/TbbJobSystem.h"
#endif

namespace engine {

std::unique_ptr<JobSystem> CreateJobSystem(JobBackend backend, int threads) {
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  switch (backend) {
    case JobBackend::Tbb:
#if defined(TRADESFOLK_JOBS_TBB)
      return std::make_unique<TbbJobSystem>(threads);
#else
      break;
#endif
    case JobBackend::Threads:
#if defined(TRADESFOLK_JOBS_THREADS)
      return std::make_unique<ThreadPoolJobSystem>(threads);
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
