#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlFrameLoop.h"

namespace {

TEST(FrameLoopTest, TheFrameCapFollowsTheGameThenTheDisplayAndNeverUncaps) {
  struct Case {
    int target;
    float refresh;
    double expectedHz;
  } cases[] = {
      {-1, 60.0f, 60.0},                        // the game leaves it to the platform: the display's rate
      {-1, 144.0f, 144.0}, {30, 144.0f, 30.0},  // the game's own target wins
      {-1, 0.0f, 60.0},                         // a display that reports no rate (a virtual one) caps at 60
      {0, 0.0f, 60.0},     {0, 90.0f, 90.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(engine::TargetFrameSeconds(c.target, c.refresh), 1.0 / c.expectedHz)
        << "target " << c.target << ", display " << c.refresh << " Hz";
  }
}

}  // namespace
