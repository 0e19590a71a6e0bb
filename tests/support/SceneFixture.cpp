#include "support/SceneFixture.h"

namespace test {

engine::EngineOptions TestEngineOptions() {
  engine::EngineOptions options;
  options.jobs = engine::JobBackend::Inline;
  options.seed = 1234;
  options.assetsRoot = TRADESFOLK_TEST_DATA;
  return options;
}

}  // namespace test
