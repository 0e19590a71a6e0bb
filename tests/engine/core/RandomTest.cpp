/*
 * Checks that the random generator repeats its sequence for a given seed, and that unit draws stay
 * in [0, 1) with a fair share at both ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

namespace {

TEST(RandomTest, OneSeedGivesOneSequenceOfEveryKindOfDraw) {
  // Draws of three kinds alternate on one generator, 150 values in all, so a kind that took state
  // from elsewhere would break the repeat.
  auto draws = [](uint64_t seed) {
    engine::Random r(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(r.Unit());
      out.push_back(r.Range(-3.0f, 7.0f));
      out.push_back(r.Range(0, 1000));
    }
    return out;
  };
  EXPECT_EQ(draws(42), draws(42));
  EXPECT_NE(draws(42), draws(43));
  engine::Random reseeded(1);
  // Moves the generator off its starting point, so the comparison below depends on Seed resetting
  // it.
  reseeded.Unit();
  reseeded.Seed(42);
  EXPECT_EQ(reseeded.Unit(), engine::Random(42).Unit()) << "seeding starts the sequence again";
}

TEST(RandomTest, UnitDrawsStayBelowOneAndSpreadOverTheInterval) {
  engine::Random r(7);
  int low = 0, high = 0;
  for (int i = 0; i < 100000; ++i) {
    const double u = r.Unit();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    // A true comparison adds 1, which counts the draws in the lowest tenth.
    low += u < 0.1;
    high += u >= 0.9;
  }
  // About a tenth of the draws each; the bounds are far outside what chance gives with this seed.
  EXPECT_NEAR(low, 10000, 600);
  EXPECT_NEAR(high, 10000, 600);
}

}  // namespace
