#pragma once
/// Steering as its rule reads: every record counts the crowd's followers and building walkers over
/// the whole input itself, which makes the step quadratic.

#include "Source/Jobs/CrowdPointsMoveJob.h"

namespace reference {

/// Record `index` of the job, with the two state counts taken over the job's whole input.
void SteerWithOwnCounts(const Source::Jobs::CrowdPointsMoveJob& job, int index);

}  // namespace reference
