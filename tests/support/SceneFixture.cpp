/*
 * Fills in engine options with a fixed seed, so seeded draws repeat between runs, and an assets
 * root set at compile time.
 */
#include "support/SceneFixture.h"

namespace test {

engine::EngineOptions TestEngineOptions(engine::JobBackend jobs, int jobThreads) {
  engine::EngineOptions options;
  options.jobs = jobs;
  options.jobThreads = jobThreads;
  options.seed = 1234;
  options.assetsRoot = TRADESFOLK_TEST_DATA;
  return options;
}

}  // namespace test
