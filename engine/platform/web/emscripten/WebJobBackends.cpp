// The web's job systems: the page runs on one thread, so every backend is the inline one.

#include "engine/core/Log.h"
#include "engine/jobs/InlineJobSystem.h"
#include "engine/jobs/JobSystem.h"

namespace engine {

std::unique_ptr<JobSystem> CreateJobSystem(JobBackend backend, int /*threads*/) {
  if (backend != JobBackend::Inline) {
    Log::Warning(std::string("The web build has no '") + JobBackendName(backend) +
                 "' job system (a page has one thread); jobs run inline");
  }
  return std::make_unique<InlineJobSystem>();
}

}  // namespace engine
