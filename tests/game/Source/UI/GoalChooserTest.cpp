// What the goal markers point at, chosen from small snapshots of a level: the leader at the origin,
// a house 10 m ahead needing three builders, a bakery 30 m to the right needing two cooks, and their
// pickup zones beside them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/UI/GoalChooser.h"
#include "engine/assets/EnumInfo.h"

namespace {

using engine::Vec3;
using Source::Enums::EWorkerTypes;
using Source::UI::Goal;
using Source::UI::GoalChooser;
using Source::UI::GoalKind;
using Source::UI::GoalSituation;

// Distances are from the leader at the origin: the house is 10 m away and the bakery 30 m, their
// zones about 10.4 m and 30.1 m, so the builders' goals come first when sorted by nearness.
const Vec3 kHouse(0, 0, 10), kBakery(30, 0, 0);
const Vec3 kHouseZone(3, 0.5f, 10), kBakeryZone(30, 0.5f, 3);

// Sets only the needs and zones; the carried trade, followers, free workers and finish keep their
// defaults, which the cases read as carrying nothing. The builders' need must stay first, since
// one case edits needs[0].
GoalSituation Town() {
  GoalSituation s;
  s.needs = {{EWorkerTypes::BUILDER, 3, kHouse}, {EWorkerTypes::COOK, 2, kBakery}};
  s.zones = {{EWorkerTypes::BUILDER, kHouseZone}, {EWorkerTypes::COOK, kBakeryZone}};
  return s;
}

// Writes goals in the order given, so one string comparison checks their number, order, kind,
// trade and place. Height is left out and coordinates are cut to whole metres: the zone at (3,
// 0.5, 10) reads "zone BUILDER (3 10)". No goals give an empty string.
std::string Describe(const std::vector<Goal>& goals) {
  std::string out;
  // Indexed by the value of GoalKind, so the words must keep the order of that enum.
  static const char* kKinds[] = {"building", "workers", "zone", "finish"};
  for (const Goal& g : goals) {
    out += std::string(out.empty() ? "" : ", ") + kKinds[static_cast<int>(g.kind)] + " " +
           std::string(engine::EnumName(g.trade)) + " (" + std::to_string(int(g.worldPosition.x)) + " " +
           std::to_string(int(g.worldPosition.z)) + ")";
  }
  return out;
}

struct Case {
  const char* name;
  GoalSituation situation;
  const char* expected;
};

// The town is taken by value and the default is built anew for each call, so a case can change its
// situation without touching another's.
GoalSituation Carrying(EWorkerTypes trade, int following, std::vector<Vec3> free, GoalSituation s = Town()) {
  s.carried = trade;
  s.following = following;
  s.freeWorkers = std::move(free);
  return s;
}

// A group is shown at the mean of its workers: those at x 4 and 8 give 6. The one at x 10 is 6 m
// from the nearest worker and stays out, though only 2 m from its neighbour; counting it would
// give 7.
TEST(GoalChooserTest, PointsAtWhatMattersNow) {
  // The added house is 6 m from the leader against 10 m for the first, so it wins although it
  // comes later in the list.
  GoalSituation twoHouses = Town();
  twoHouses.needs.push_back({EWorkerTypes::BUILDER, 1, Vec3(-6, 0, 0)});
  // By distance the zones are cook 5 m, builder 10.4 m, cook 30.1 m and medic 37 m. The far cook
  // zone loses to the near one of its trade, and the medic's falls to the limit of two.
  GoalSituation threeTrades = Town();
  threeTrades.needs.push_back({EWorkerTypes::MEDIC, 4, Vec3(0, 0, -40)});
  threeTrades.zones.push_back({EWorkerTypes::MEDIC, Vec3(0, 0.5f, -37)});
  threeTrades.zones.push_back({EWorkerTypes::COOK, Vec3(-5, 0.5f, 0)});  // a second cook zone, nearer
  // Needs, followers and a free worker are all still present, so the case shows that an open
  // finish overrides them.
  GoalSituation finishOpen = Carrying(EWorkerTypes::BUILDER, 2, {Vec3(5, 0, 5)});
  finishOpen.openFinish = Vec3(0, 0, 40);

  // clang-format off
  const std::vector<Case> cases = {
    {"carrying nothing: the zone of each needed trade, nearest first",
     Town(), "zone BUILDER (3 10), zone COOK (30 3)"},
    {"carrying nothing: of two zones of a trade the nearer, and no more than two zones",
     threeTrades, "zone COOK (-5 0), zone BUILDER (3 10)"},
    {"carrying a needed trade: the nearest group of free workers first, then the building",
     Carrying(EWorkerTypes::BUILDER, 0, {Vec3(20, 0, 20), Vec3(4, 0, 0), Vec3(8, 0, 0), Vec3(-30, 0, 0)}),
     "workers BUILDER (6 0), building BUILDER (0 10)"},
    {"the group reaches 5 m round the worker nearest the leader, no farther",
     Carrying(EWorkerTypes::BUILDER, 0, {Vec3(4, 0, 0), Vec3(8, 0, 0), Vec3(10, 0, 0)}),
     "workers BUILDER (6 0), building BUILDER (0 10)"},
    {"of two buildings needing the trade, the nearer",
     Carrying(EWorkerTypes::BUILDER, 0, {Vec3(20, 0, 20)}, twoHouses),
     "workers BUILDER (20 20), building BUILDER (-6 0)"},
    {"followers still short of the building's need: more workers, then the building",
     Carrying(EWorkerTypes::BUILDER, 2, {Vec3(4, 0, 0)}), "workers BUILDER (4 0), building BUILDER (0 10)"},
    {"as many followers as the building needs: the building alone",
     Carrying(EWorkerTypes::BUILDER, 3, {Vec3(4, 0, 0)}), "building BUILDER (0 10)"},
    {"a following at the crowd's follow limit leaves no room, whatever the need",
     [] { GoalSituation s = Carrying(EWorkerTypes::BUILDER, 20, {Vec3(4, 0, 0)});
          // The need is raised above the 20 followers so that only the follow limit can drop the
          // workers; with the town's need of 3 they would be enough anyway.
          s.needs[0].remaining = 30; return s; }(),
     "building BUILDER (0 10)"},
    {"no free worker of the trade but followers: the building",
     Carrying(EWorkerTypes::BUILDER, 1, {}), "building BUILDER (0 10)"},
    {"nobody of the trade free or following: the building, and the zones of the other trades",
     Carrying(EWorkerTypes::BUILDER, 0, {}), "building BUILDER (0 10), zone COOK (30 3)"},
    {"carrying a trade no building needs: the zones, as with no trade",
     Carrying(EWorkerTypes::FARMER, 0, {Vec3(4, 0, 0)}), "zone BUILDER (3 10), zone COOK (30 3)"},
    {"every task done: the finish alone",
     finishOpen, "finish NONE (0 40)"},
    {"nothing needed and the finish not open: nothing",
     GoalSituation{}, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(GoalChooser::Choose(c.situation)), c.expected) << c.name;
  }
}

}  // namespace
