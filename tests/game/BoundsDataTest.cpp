/*
 * Checks how walkable areas find one another: which one is closest to a point, what box an area
 * covers in the world, and when two areas become linked. Enabled areas are registered per engine,
 * so a test that needs a separate set of areas builds another engine. The Box test covers the
 * geometry underneath.
 */
#include <gtest/gtest.h>

#include "AreaFixture.h"
#include "BoundsData.h"
#include "support/LogCapture.h"

namespace {

using engine::Vec3;

class BoundsDataTest : public test::AreaFixture {
 protected:
  // Looks one way, in a's list, so callers check both directions where a link should be mutual.
  static bool Linked(const BoundsData& a, const BoundsData& b) {
    for (auto& c : a.Connections) {
      if (c.Get() == &b) return true;
    }
    return false;
  }
};

TEST_F(BoundsDataTest, TheClosestAreaIsTheNearestAndTheLaterOneOnTies) {
  BoundsData& a = Area(Vec3(0, 0, 0));
  BoundsData& b = Area(Vec3(5, 0, 0));  // overlaps a on x in [0, 5]
  BoundsData& c = Area(Vec3(30, 0, 0));
  struct Case {
    Vec3 point;
    BoundsData* expected;
  };
  // At x = 2 the point lies inside both a (-5 to 5) and b (0 to 10), so both distances are 0 and
  // the later area wins.
  for (Case k : {Case{Vec3(-3, 0, 0), &a}, Case{Vec3(2, 0, 0), &b}, Case{Vec3(17.5f, 0, 0), &c},
                 Case{Vec3(40, 0, 0), &c}, Case{Vec3(-100, 0, 0), &a}}) {
    EXPECT_EQ(BoundsData::GetClosestBounds(engine, k.point), k.expected) << k.point.x;
  }
  // 17.5 is 7.5 from b's edge (10) and 7.5 from c's edge (25): the later one wins.
}

TEST_F(BoundsDataTest, TheWorldBoxIgnoresTheObjectsHeightAndFollowsItsScale) {
  BoundsData& a = Area(Vec3(4, 7, 2));
  a.GetTransform().SetLocalScale(Vec3(2, 1, 1));
  Box box = a.GetBounds();
  // The object's y of 7 is left out, while its x scale of 2 turns a width of 10 into 20.
  EXPECT_EQ(box.center, Vec3(4, 0, 2));
  EXPECT_EQ(box.Size(), Vec3(20, 0, 10));
}

TEST_F(BoundsDataTest, NeighboursReachHalfAMetreAcrossAndOneAndAHalfUp) {
  struct Case {
    Vec3 other;
    bool neighbours;
  };
  // Areas are 10 wide, so a at 0 ends at 5. An offset of 10.5 leaves a gap of 0.5 and links, 10.6
  // leaves 0.6 and does not; 10.55 along z leaves 0.55 and still links.
  for (Case k : {Case{Vec3(10.5f, 0, 3), true}, Case{Vec3(10.6f, 0, 3), false}, Case{Vec3(10, 1.5f, 0), true},
                 Case{Vec3(0, 0, -10.55f), true}}) {
    // A fresh engine per case, so areas from earlier cases cannot become neighbours.
    engine::Engine e(test::TestEngineOptions());
    auto make = [&](Vec3 at, Vec3 center) -> BoundsData& {
      auto& o = e.GetScene().CreateObject("area");
      o.GetTransform().SetPosition(at);
      auto& b = o.AddComponent<BoundsData>();
      b._localBounds = Box::FromCenterSize(center, Vec3(10, 0, 10));
      return b;
    };
    BoundsData& a = make(Vec3(0), Vec3(0));
    // The area's own height is dropped, so a raised area is made with a raised local centre.
    BoundsData& b = make(Vec3(k.other.x, 0, k.other.z), Vec3(0, k.other.y, 0));
    test::LogCapture log;
    a.FindNeighbors();
    EXPECT_EQ(Linked(a, b), k.neighbours) << k.other.x << "," << k.other.y << "," << k.other.z;
    // The search ran on a alone, yet b must list a too.
    EXPECT_EQ(Linked(b, a), k.neighbours);
    EXPECT_EQ(log.Has(engine::LogLevel::Error, "No connection found"), !k.neighbours);
  }
}

TEST_F(BoundsDataTest, DisablingUnlinksAnAreaEverywhereAndEnablingDoesNotRestoreTheLinks) {
  BoundsData& a = Area(Vec3(0));
  BoundsData& b = Area(Vec3(10, 0, 0));
  a.FindNeighbors();
  ASSERT_TRUE(Linked(b, a));
  b.Connections.emplace_back(&b);  // a self-link is allowed in data
  b.SetEnabled(false);
  EXPECT_FALSE(Linked(a, b));
  EXPECT_EQ(BoundsData::AllBounds(engine), (std::vector<BoundsData*>{&a}));
  b.SetEnabled(true);
  EXPECT_EQ(BoundsData::AllBounds(engine), (std::vector<BoundsData*>{&a, &b}));
  EXPECT_FALSE(Linked(a, b)) << "other areas no longer list it";
  EXPECT_TRUE(Linked(b, a)) << "its own list is kept";
}

TEST(BoxTest, ContainmentClosestPointDistanceAndEquality) {
  Box box = Box::FromCenterSize(Vec3(0), Vec3(10, 0, 10));
  EXPECT_TRUE(box.Contains(Vec3(5, 0, -5))) << "boundaries included";
  EXPECT_FALSE(box.Contains(Vec3(5.01f, 0, 0)));
  EXPECT_EQ(box.ClosestPoint(Vec3(8, 3, 1)), Vec3(5, 0, 1));
  // 3 outside in x and 4 in y: √(9 + 16) = 5.
  EXPECT_FLOAT_EQ(box.Distance(Vec3(8, 4, 0)), 5.0f);
  EXPECT_EQ(box.Distance(Vec3(1, 0, 1)), 0.0f);
  EXPECT_TRUE(box.Intersects(Box::FromCenterSize(Vec3(10, 0, 0), Vec3(10, 0, 10)))) << "touching counts";
  // Equality has a tolerance: centres 0.000005 apart are equal, 0.00002 apart are not.
  EXPECT_TRUE(box == Box::FromCenterSize(Vec3(0, 0, 5e-6f), Vec3(10, 0, 10)));
  EXPECT_FALSE(box == Box::FromCenterSize(Vec3(0, 0, 2e-5f), Vec3(10, 0, 10)));
}

}  // namespace

namespace {

TEST_F(BoundsDataTest, EachRunningGameHasItsOwnAreasAndFindsNeighboursAmongThemOnly) {
  BoundsData& here = Area(Vec3(0));
  engine::Engine otherGame(test::TestEngineOptions());
  auto& o = otherGame.GetScene().CreateObject("area");
  o.GetTransform().SetPosition(Vec3(10, 0, 0));  // where it would touch `here`
  BoundsData& there = o.AddComponent<BoundsData>();
  EXPECT_EQ(BoundsData::AllBounds(engine), (std::vector<BoundsData*>{&here}));
  EXPECT_EQ(BoundsData::AllBounds(otherGame), (std::vector<BoundsData*>{&there}));
  here.FindNeighbors();
  EXPECT_TRUE(here.Connections.empty()) << "an area of another game is no neighbour";
  // The area here is centred on this very point, yet the other game must answer with its own.
  EXPECT_EQ(BoundsData::GetClosestBounds(otherGame, Vec3(0)), &there);
}

}  // namespace
