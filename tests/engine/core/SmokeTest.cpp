/*
 * Checks that an engine built with defaults runs and counts one frame.
 */
#include <gtest/gtest.h>

#include "engine/loop/Engine.h"

TEST(Smoke, EngineSteps) {
  engine::Engine e;
  e.Step(0.02f);
  EXPECT_EQ(e.Stats().frames, 1);
}
