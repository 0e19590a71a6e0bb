#include "engine/core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Atomic: a job on a worker thread may fail an assert while a test swaps the handler.
std::atomic<AssertHandler> gHandler{&DefaultAssertHandler};
}  // namespace

void DefaultAssertHandler(const AssertFailure& failure) {
  Log::Error(std::string("assertion failed: ") + failure.message + " (" + failure.condition + ") at " + failure.file +
             ":" + std::to_string(failure.line));
  std::fflush(stderr);
  std::abort();
}

AssertHandler SetAssertHandler(AssertHandler handler) {
  return gHandler.exchange(handler ? handler : &DefaultAssertHandler);
}

AssertHandler CurrentAssertHandler() { return gHandler.load(); }

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  gHandler.load()(AssertFailure{condition, message, file, line});
  // The handler came back: the failed code cannot go on, so this ends as the default does.
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
