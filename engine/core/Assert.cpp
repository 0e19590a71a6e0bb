#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  Log::Error(std::string("assertion failed: ") + message + " (" + condition + ") at " + file + ":" +
             std::to_string(line));
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
