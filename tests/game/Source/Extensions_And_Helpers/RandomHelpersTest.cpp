#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Source/Extensions_And_Helpers/RandomHelpers.h"

namespace {

using Source::Extensions_And_Helpers::RandomHelpers;

TEST(RandomHelpersTest, PicksAndRangesComeFromTheGeneratorTheyAreGiven) {
  auto draws = [](engine::Random random) {
    const std::vector<int> list{1, 2, 3, 4, 5, 6, 7};
    std::vector<double> out;
    for (int i = 0; i < 40; ++i) {
      out.push_back(RandomHelpers::RandomElement(random, list));
      out.push_back(RandomHelpers::Range(random, -2.0f, 2.0f));
      out.push_back(RandomHelpers::Boolean(random));
    }
    return out;
  };
  EXPECT_EQ(draws(engine::Random(5)), draws(engine::Random(5)));
  EXPECT_NE(draws(engine::Random(5)), draws(engine::Random(6)));
  // The helpers keep no generator of their own: interleaving them with the generator's own
  // draws gives what drawing from the generator alone gives.
  engine::Random direct(9), helped(9);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(RandomHelpers::Range(helped, 0, 1000), direct.Range(0, 1000));
    EXPECT_EQ(helped.Unit(), direct.Unit());
  }
}

}  // namespace
