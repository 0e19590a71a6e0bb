// The game's random picks and range mapping. The random picks are checked for their ranges only:
// every value a pick may give turns up over many draws and nothing outside the range ever does;
// which numbers come out is the generator's business.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Source/Extensions_And_Helpers/CollectionExtensions.h"
#include "Source/Extensions_And_Helpers/MathHelpers.h"
#include "Source/Extensions_And_Helpers/RandomHelpers.h"
#include "engine/core/Random.h"

namespace {

using Source::Extensions_And_Helpers::CollectionExtensions;
using Source::Extensions_And_Helpers::MathHelpers;
using Source::Extensions_And_Helpers::RandomHelpers;

constexpr int kDraws = 2000;

TEST(RandomHelpersTest, IntegerRangesIncludeTheMinimumAndExcludeTheMaximum) {
  engine::Random random(5);
  struct Case {
    int min, max;
    std::set<int> values;  // every value that may come out
  };
  const Case cases[] = {
      {0, 5, {0, 1, 2, 3, 4}},
      {-3, 2, {-3, -2, -1, 0, 1}},
      {7, 8, {7}},
      {3, 3, {3}},  // an empty range gives its minimum
      {5, 2, {5}},  // and so does a reversed one
  };
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < kDraws; ++i) seen.insert(RandomHelpers::Range(random, c.min, c.max));
    EXPECT_EQ(seen, c.values) << "Range(" << c.min << ", " << c.max << ")";
  }
  std::set<int> seen;
  for (int i = 0; i < kDraws; ++i) seen.insert(RandomHelpers::Range(random, 5));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4})) << "Range(5) is Range(0, 5)";
}

TEST(RandomHelpersTest, FloatRangesStayBetweenTheirEndsAndSpreadOverThem) {
  engine::Random random(5);
  struct Case {
    float min, max;
  };
  for (Case c : {Case{1.0f, 2.0f}, Case{-4.0f, -1.5f}, Case{0.0f, 0.5f}, Case{10.0f, 10.0f}}) {
    float lowest = c.max, highest = c.min;
    for (int i = 0; i < kDraws; ++i) {
      const float r = RandomHelpers::Range(random, c.min, c.max);
      lowest = std::min(lowest, r);
      highest = std::max(highest, r);
    }
    EXPECT_GE(lowest, c.min) << c.min << ".." << c.max;
    EXPECT_LE(highest, c.max) << c.min << ".." << c.max;
    // Spread over the range: the extremes of 2000 uniform draws lie within a hundredth of the ends.
    EXPECT_LE(lowest - c.min, (c.max - c.min) * 0.01f) << c.min << ".." << c.max;
    EXPECT_LE(c.max - highest, (c.max - c.min) * 0.01f) << c.min << ".." << c.max;
  }
  float highest = 0.0f;
  for (int i = 0; i < kDraws; ++i) {
    const float r = RandomHelpers::Range(random, 3.0f);
    EXPECT_GE(r, 0.0f);
    highest = std::max(highest, r);
  }
  EXPECT_LE(highest, 3.0f) << "Range(3) is Range(0, 3)";
  EXPECT_GT(highest, 2.9f);
}

TEST(RandomHelpersTest, PicksComeFromTheirListAndReachEveryEntry) {
  engine::Random random(5);
  std::set<bool> booleans;
  for (int i = 0; i < kDraws; ++i) booleans.insert(RandomHelpers::Boolean(random));
  EXPECT_EQ(booleans, (std::set<bool>{false, true}));

  const std::vector<std::string> list{"a", "b", "c"};
  std::set<std::string> fromList;
  for (int i = 0; i < kDraws; ++i) fromList.insert(RandomHelpers::RandomElement(random, list));
  EXPECT_EQ(fromList, (std::set<std::string>{"a", "b", "c"}));

  const std::vector<int> single{42};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomHelpers::RandomElement(random, single), 42);

  const std::map<int, std::string> dictionary{{1, "one"}, {5, "five"}, {9, "nine"}};
  std::set<std::string> fromDictionary;
  for (int i = 0; i < kDraws; ++i) fromDictionary.insert(RandomHelpers::RandomElement(random, dictionary));
  EXPECT_EQ(fromDictionary, (std::set<std::string>{"one", "five", "nine"})) << "the values, not the keys";
}

TEST(MathHelpersTest, MapIsLinearAndUnclampedAndClampedMapStaysBetweenTheNewEnds) {
  struct Case {
    float value, oldMin, oldMax, newMin, newMax;
    float map, clamped;
  };
  const Case cases[] = {
      {5, 0, 10, 0, 1, 0.5f, 0.5f},
      {15, 0, 10, 0, 1, 1.5f, 1.0f},
      {-5, 0, 10, 0, 1, -0.5f, 0.0f},
      {3, 2, 4, 10, 20, 15.0f, 15.0f},
      // Reversed ranges, as the crowd uses them: 1 at 2r and beyond, 0 at r and below.
      {1.5f, 2, 1, 1, 0, 0.5f, 0.5f},
      {0.5f, 2, 1, 1, 0, -0.5f, 0.0f},
      {3, 2, 1, 1, 0, 2.0f, 1.0f},
      {0.6f, 0.6f, 0.3f, 1, 0, 1.0f, 1.0f},
      {0.45f, 0.6f, 0.3f, 1, 0, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(MathHelpers::Map(c.value, c.oldMin, c.oldMax, c.newMin, c.newMax), c.map, 1e-6f)
        << "Map(" << c.value << ", " << c.oldMin << ", " << c.oldMax << ", " << c.newMin << ", " << c.newMax << ")";
    EXPECT_NEAR(MathHelpers::ClampedMap(c.value, c.oldMin, c.oldMax, c.newMin, c.newMax), c.clamped, 1e-6f)
        << "ClampedMap(" << c.value << ", " << c.oldMin << ", " << c.oldMax << ", " << c.newMin << ", " << c.newMax
        << ")";
  }
}

TEST(CollectionExtensionsTest, AddtoArrayAppendsToACopy) {
  const std::vector<int> empty;
  EXPECT_EQ(CollectionExtensions::AddtoArray(empty, 7), std::vector<int>{7});
  const std::vector<int> orig{1, 2};
  EXPECT_EQ(CollectionExtensions::AddtoArray(orig, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(orig, (std::vector<int>{1, 2})) << "the original stays as it was";
}

}  // namespace
