// The desktop's job systems: every backend, chosen at run time (--jobs).

#include <algorithm>
#include <thread>

#include "engine/jobs/InlineJobSystem.h"
#include "engine/jobs/JobSystem.h"
#include "engine/jobs/TbbJobSystem.h"
#include "engine/jobs/ThreadPoolJobSystem.h"

namespace engine {

std::unique_ptr<JobSystem> CreateJobSystem(JobBackend backend, int threads) {
  // hardware_concurrency may return 0 when it can't tell, so at least one thread is asked for.
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  switch (backend) {
    case JobBackend::Tbb: return std::make_unique<TbbJobSystem>(threads);
    case JobBackend::Threads: return std::make_unique<ThreadPoolJobSystem>(threads);
    case JobBackend::Inline: return std::make_unique<InlineJobSystem>();
  }
  // Reached only by a value outside the enumerators, such as a cast integer; with no default in
  // the switch, compilers can warn about a backend left out.
  return std::make_unique<InlineJobSystem>();
}

}  // namespace engine
