#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Component.h"
#include "engine/core/FrameProfiler.h"
#include "support/SceneFixture.h"

namespace {

/// Reports a fixed time to a section each frame, as every object of a kind adds its own share.
class FixedCost final : public engine::Component {
 public:
  double milliseconds = 0.0;
  void Update() override { GetEngine().Profiler().Add("Work", milliseconds); }
};

/// Spends real time inside a section, so the frame's whole time has something to contain.
class MeasuredCost final : public engine::Component {
 public:
  void Update() override {
    // The scope measures its own lifetime, so it has to be declared before the wait begins.
    engine::ProfileScope scope(GetEngine().Profiler(), "Measured");
    const auto start = std::chrono::steady_clock::now();
    // Spins for at least 50 microseconds, so the section cannot measure as zero.
    while (std::chrono::steady_clock::now() - start < std::chrono::microseconds(50)) {
    }
  }
};

class FrameProfilerTest : public test::SceneFixture {};

TEST_F(FrameProfilerTest, SectionsAddUpWithinAFrameAndShowOneFrameLater) {
  Spawn("a").AddComponent<FixedCost>().milliseconds = 1.5;
  Spawn("b").AddComponent<FixedCost>().milliseconds = 2.25;
  const engine::FrameProfiler& profiler = engine.Profiler();

  Step();
  EXPECT_EQ(profiler.LastMilliseconds("Work"), 0.0) << "the first frame has not been followed by another yet";
  EXPECT_EQ(profiler.LastFrameMilliseconds(), 0.0);
  Step();
  // 1.5 + 2.25 = 3.75, all exact in binary, so plain equality holds.
  EXPECT_EQ(profiler.LastMilliseconds("Work"), 3.75);
  EXPECT_EQ(profiler.LastMilliseconds("Nothing ran here"), 0.0);
}

TEST_F(FrameProfilerTest, TheWholeFrameContainsItsSections) {
  Spawn("busy").AddComponent<MeasuredCost>();
  const engine::FrameProfiler& profiler = engine.Profiler();
  Step(2);
  const double measured = profiler.LastMilliseconds("Measured");
  ASSERT_GT(measured, 0.0);
  // Adding the two sections gives a lower bound for the frame only as long as they do not overlap
  // in time.
  EXPECT_GE(profiler.LastFrameMilliseconds(), measured + profiler.LastMilliseconds("Render"));
}

}  // namespace
