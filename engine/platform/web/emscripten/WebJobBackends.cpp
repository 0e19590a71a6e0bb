// The web's job systems: the one-thread page runs every backend inline; the threads variant (built
// with pthreads, loaded on a cross-origin isolated page) runs the thread pool on the workers that
// Emscripten starts with the page.

#include <algorithm>
#include <thread>

#include "engine/core/Log.h"
#include "engine/jobs/InlineJobSystem.h"
#include "engine/jobs/JobSystem.h"
#ifdef __EMSCRIPTEN_PTHREADS__
#include "engine/jobs/ThreadPoolJobSystem.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN_PTHREADS__
std::unique_ptr<JobSystem> CreateJobSystem(JobBackend backend, int threads) {
  if (backend == JobBackend::Inline) return std::make_unique<InlineJobSystem>();
  // The caller and the page's workers (4 are started with it: -sPTHREAD_POOL_SIZE), at most one a core.
  constexpr int kMostThreads = 5;
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::make_unique<ThreadPoolJobSystem>(std::min(threads, kMostThreads));
}
#else
std::unique_ptr<JobSystem> CreateJobSystem(JobBackend backend, int /*threads*/) {
  if (backend != JobBackend::Inline) {
    Log::Warning(std::string("The web build has no '") + JobBackendName(backend) +
                 "' job system (a page has one thread); jobs run inline");
  }
  return std::make_unique<InlineJobSystem>();
}
#endif

}  // namespace engine
