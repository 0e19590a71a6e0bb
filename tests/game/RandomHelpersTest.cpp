/*
 * Checks the random helpers with seeded generators, so that every run sees the same draws. Equal
 * seeds must give equal results, ranges must respect their bounds, and list and map entries must
 * all be reachable. The last two are inferred from many draws, so the loop counts must stay high
 * enough for rare values to turn up.
 */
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
  // Takes the generator by value, so each call starts from the seed's first draw. Booleans and
  // integers are stored as doubles, which lets one vector comparison cover three helpers.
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
    // A helper that used up more or fewer draws than the generator's own Range would put the two
    // out of step here.
    EXPECT_EQ(helped.Unit(), direct.Unit());
  }
}

TEST(RandomHelpersTest, RangesKeepTheirEnds) {
  engine::Random random(3);
  struct IntCase {
    int min, max;
    std::set<int> expected;  // every value drawn over many tries
  };
  // The integer maximum is left out, and an empty or reversed range gives its minimum: 5..2 yields
  // 5.
  for (const IntCase& k : {IntCase{0, 3, {0, 1, 2}}, IntCase{-2, 1, {-2, -1, 0}}, IntCase{4, 4, {4}},
                           IntCase{5, 2, {5}}}) {
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(RandomHelpers::Range(random, k.min, k.max));
    EXPECT_EQ(seen, k.expected) << k.min << ".." << k.max;
  }
  float lowest = 10.0f, highest = -10.0f;
  for (int i = 0; i < 20000; ++i) {
    const float f = RandomHelpers::Range(random, -1.0f, 1.0f);
    lowest = std::min(lowest, f);
    highest = std::max(highest, f);
  }
  EXPECT_GE(lowest, -1.0f);
  EXPECT_LT(highest, 1.0f) << "the maximum is left out";
  // The outer 0.01 is 0.5% of the range, so about 100 of the 20000 draws should land there.
  EXPECT_LT(lowest, -0.99f);
  EXPECT_GT(highest, 0.99f);
  EXPECT_EQ(RandomHelpers::Range(random, 2.5f, 2.5f), 2.5f);
}

TEST(RandomHelpersTest, EveryEntryCanBePickedFromListsAndMaps) {
  engine::Random random(11);
  const std::vector<std::string> list{"a", "b", "c"};
  const std::map<int, std::string> map{{3, "x"}, {1, "y"}, {2, "z"}};
  std::set<std::string> fromList, fromMap;
  for (int i = 0; i < 200; ++i) {
    fromList.insert(RandomHelpers::RandomElement(random, list));
    fromMap.insert(RandomHelpers::RandomElement(random, map));
  }
  EXPECT_EQ(fromList, (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(fromMap, (std::set<std::string>{"x", "y", "z"}));
}

}  // namespace
