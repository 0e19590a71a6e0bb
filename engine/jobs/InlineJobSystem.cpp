#include "engine/jobs/InlineJobSystem.h"

#include <algorithm>

namespace engine {

void InlineJobSystem::ParallelForRanges(int count, int batch, const std::function<void(int, int)>& body) {
  batch = std::max(1, batch);
  for (int begin = 0; begin < count; begin += batch) body(begin, std::min(count, begin + batch));
}

}  // namespace engine
