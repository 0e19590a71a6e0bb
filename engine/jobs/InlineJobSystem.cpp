/*
 * Runs a loop's ranges one after another before returning, the last one cut off at the count.
 */
#include "engine/jobs/InlineJobSystem.h"

#include <algorithm>

namespace engine {

void InlineJobSystem::ParallelForRanges(int count, int batch, const RangeBody& body) {
  // A batch of zero would keep the loop below from advancing.
  batch = std::max(1, batch);
  for (int begin = 0; begin < count; begin += batch) body(begin, std::min(count, begin + batch), 0);
}

}  // namespace engine
