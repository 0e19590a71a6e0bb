#include <gtest/gtest.h>

#include "engine/jobs/JobSystem.h"

TEST(ParallelForSmoke, Runs) {
  auto jobs = engine::CreateJobSystem(engine::JobBackend::Threads, 4);
  std::vector<int> v(1000);
  jobs->ParallelFor(1000, 8, [&](int i) { v[i] = i; });
  EXPECT_EQ(v[999], 999);
}
