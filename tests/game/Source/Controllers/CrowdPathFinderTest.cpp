#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "AreaFixture.h"
#include "BoundsData.h"
#include "Source/Controllers/CrowdPathFinder.h"
#include "reference/ReferencePathFinding.h"

namespace {

using engine::Vec3;
using Source::Controllers::CrowdPathFinder;
using Source::Structs_and_enums::EFollowState;
using Source::Structs_and_enums::PointTransformData;

class CrowdPathFinderTest : public test::AreaFixture {
 protected:
  static void Link(BoundsData& a, BoundsData& b) { a.Connections.emplace_back(&b); }
  static PointTransformData Record(Vec3 at, const Box& current, const Box& target,
                                   EFollowState state = EFollowState::FreeRide) {
    PointTransformData r;
    r._currentPosition = at;
    r.SetCurrentBounds(current);
    r.TargetBounds = target;
    r.FollowState = state;
    return r;
  }
  /// Runs the shipped pass and the reference full scan on copies of `points` with the same seed,
  /// checks they agree byte for byte, and returns the result.
  std::vector<PointTransformData> FindPaths(std::vector<PointTransformData> points, uint32_t seed = 9) {
    std::vector<PointTransformData> literal = points;
    engine.GetRandom().Seed(seed);
    finder.Run(points, BoundsData::AllBounds(engine), engine.GetRandom(), engine.Jobs());
    engine.GetRandom().Seed(seed);
    reference::FindPathsByFullScan(literal, BoundsData::AllBounds(engine), engine.GetRandom());
    EXPECT_EQ(std::memcmp(points.data(), literal.data(), points.size() * sizeof(PointTransformData)), 0);
    return points;
  }
  CrowdPathFinder finder;
};

TEST_F(CrowdPathFinderTest, TheCurrentAreaFollowsTheGridCheckAndTheClosestAreaSearch) {
  BoundsData& origin = Area(Vec3(0, 0, 0));
  BoundsData& east = Area(Vec3(10, 0, 0));
  BoundsData& offGrid = Area(Vec3(15, 0, 25));  // not centred on multiples of 10
  BoundsData& overlap = Area(Vec3(3, 0, 0));    // registered later, overlaps origin on x in [-2, 5]
  Link(origin, east);
  Link(east, origin);
  struct Case {
    const char* what;
    Vec3 at;
    BoundsData* current;
    BoundsData* expected;
  };
  for (const Case& k : {
           Case{"x and z at least the centre's: kept without a search", Vec3(4, 0, 3), &origin, &origin},
           Case{"x below the centre's: searched, the later of two containing areas", Vec3(-1, 0, 3), &origin, &overlap},
           Case{"x below the centre's, only one area contains it", Vec3(-4, 0, 3), &origin, &origin},
           Case{"walked into the next area", Vec3(11, 0, 1), &origin, &east},
           Case{"off-grid area: searched every frame, the containing area", Vec3(16, 0, 26), &offGrid, &offGrid},
           Case{"unregistered box: the closest area", Vec3(40, 0, 0), nullptr, &east},
       }) {
    Box current = k.current ? k.current->GetBounds() : Box{Vec3(99, 0, 99), Vec3(1)};
    auto out = FindPaths({Record(k.at, current, east.GetBounds(), EFollowState::FollowPlayer)});
    EXPECT_EQ(out[0].CurrentBounds(), k.expected->GetBounds()) << k.what;
    EXPECT_EQ(out[0].TargetBounds, east.GetBounds()) << k.what << ": the target stays";
  }
}

TEST_F(CrowdPathFinderTest, TargetsAreDrawnOnlyWhenUnregisteredOrAFreeWalkerArrived) {
  BoundsData& a = Area(Vec3(0, 0, 0));
  BoundsData& b = Area(Vec3(10, 0, 0));
  Link(a, a);  // a link to itself, which a free walker never draws
  Link(a, b);
  Link(b, a);
  const Box stray{Vec3(50, 0, 50), Vec3(5, 0, 5)};
  struct Case {
    const char* what;
    EFollowState state;
    Box target;
    Box expected;
  };
  for (const Case& k : {
           Case{"follower arrived: keeps its target", EFollowState::FollowPlayer, a.GetBounds(), a.GetBounds()},
           Case{"building walker arrived: keeps its target", EFollowState::FollowBuilding, a.GetBounds(),
                a.GetBounds()},
           Case{"free walker arrived: a neighbour other than its area", EFollowState::FreeRide, a.GetBounds(),
                b.GetBounds()},
           Case{"free walker on its way: keeps its target", EFollowState::FreeRide, b.GetBounds(), b.GetBounds()},
       }) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      auto out = FindPaths({Record(Vec3(1, 0, 1), a.GetBounds(), k.target, k.state)}, seed);
      EXPECT_EQ(out[0].TargetBounds, k.expected) << k.what << ", seed " << seed;
    }
  }
  // An unregistered target is a random link of the current area, the link to itself included.
  bool sawItself = false, sawOther = false;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    auto out = FindPaths({Record(Vec3(1, 0, 1), a.GetBounds(), stray, EFollowState::FollowPlayer)}, seed);
    sawItself |= out[0].TargetBounds == a.GetBounds();
    sawOther |= out[0].TargetBounds == b.GetBounds();
  }
  EXPECT_TRUE(sawItself && sawOther);
}

TEST_F(CrowdPathFinderTest, AWorkerInADisabledAreaMovesToTheClosestRemainingOneAndItsLinks) {
  BoundsData& west = Area(Vec3(0, 0, 0));
  BoundsData& plot = Area(Vec3(10, 0, 0));
  BoundsData& east = Area(Vec3(20, 0, 0));
  BoundsData& north = Area(Vec3(20, 0, 10));
  Link(west, plot);
  Link(plot, west);
  Link(plot, east);
  Link(east, plot);
  Link(east, north);
  const Box plotBox = plot.GetBounds();
  plot.GetGameObject().SetActive(false);  // unregisters it and unlinks it from its neighbours
  auto out = FindPaths({Record(Vec3(12, 0, 3), plotBox, plotBox, EFollowState::FollowPlayer)});
  EXPECT_EQ(out[0].CurrentBounds(), east.GetBounds());  // 3 m from east's edge, 7 m from west's
  EXPECT_EQ(out[0].TargetBounds, north.GetBounds());    // east's only remaining link
}

TEST_F(CrowdPathFinderTest, RandomCrowdsGiveTheSameRecordsAsTheFullScans) {
  // Overlapping, coincident and off-grid areas; boxes that are copies, near copies, strangers
  // and NaN; every state; positions inside, between and far outside the areas, and NaN.
  std::vector<BoundsData*> areas;
  for (int x = 0; x < 5; ++x) {
    for (int z = 0; z < 4; ++z) areas.push_back(&Area(Vec3(x * 10.0f, 0, z * 10.0f)));
  }
  areas.push_back(&Area(Vec3(15, 0, 15)));
  areas.push_back(&Area(Vec3(20, 0, 20)));  // the same box as an earlier one
  areas.push_back(&Area(Vec3(33, 0, 7), Vec3(6, 0, 4)));
  std::mt19937 random(3);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (BoundsData* a : areas) {
    for (int k = 0; k < 3; ++k) a->Connections.emplace_back(areas[pick(areas.size())]);
  }
  areas[4]->GetGameObject().SetActive(false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::uniform_real_distribution<float> coordinate(-15.0f, 60.0f);
  auto box = [&]() -> Box {
    switch (pick(6)) {
      case 0:
      case 1:
      case 2: return areas[pick(areas.size())]->GetBounds();
      case 3: {
        Box b = areas[pick(areas.size())]->GetBounds();
        b.center.x += 4e-6f;  // other bits, but within the tolerance of the vector rule
        return b;
      }
      case 4: return Box{Vec3(coordinate(random), 0, coordinate(random)), Vec3(5, 0, 5)};
      default: return Box{Vec3(nan, 0, 0), Vec3(5, 0, 5)};
    }
  };
  for (int round = 0; round < 4; ++round) {
    std::vector<PointTransformData> points;
    for (int i = 0; i < 3000; ++i) {
      Vec3 at(coordinate(random), 0, coordinate(random));
      if (i % 97 == 0) at.x = nan;
      if (i % 50 == 0) at = Vec3(100, 0, 100);  // parked
      points.push_back(Record(at, box(), box(), static_cast<EFollowState>(pick(8))));
    }
    // The crowd keeps its hints between passes: run twice on the result as well.
    auto once = FindPaths(points, 100 + round);
    FindPaths(once, 200 + round);
  }
}

}  // namespace
