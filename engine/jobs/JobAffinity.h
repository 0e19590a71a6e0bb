#pragma once
/// Which thread ran which ranges of a loop. A loop that runs every frame over the same array keeps
/// one and passes it to ParallelForRanges: where the job system can, each range goes back to the
/// thread that ran it last time, so the records that thread touched are still in its caches rather
/// than in another core's (on a machine whose cores sit far apart, fetching a line another core
/// wrote costs a few hundred nanoseconds). It is a hint: the ranges still balance between threads.

#include <cstdint>
#include <memory>

namespace engine {

class JobSystem;

class JobAffinity {
 public:
  explicit JobAffinity(uint64_t jobSystem) : _jobSystem(jobSystem) {}
  virtual ~JobAffinity() = default;
  /// The serial number of the job system that made it (JobSystem::Serial).
  uint64_t JobSystemSerial() const { return _jobSystem; }

 private:
  uint64_t _jobSystem;
};

/// A loop's affinity as its caller keeps it: made by whichever job system runs the loop, and made
/// anew when another one does (an affinity means nothing to any other job system).
class LoopAffinity {
 public:
  JobAffinity& For(JobSystem& jobs);

 private:
  std::unique_ptr<JobAffinity> _affinity;
};

}  // namespace engine
