// A building's demand as the crowd and the level ask for it: the remaining need per trade, the
// records still short of workers, and the stage flags.

#include <gtest/gtest.h>

#include "Source/Building.h"
#include "support/SceneFixture.h"

namespace {

using Source::Building;
using Source::WorkersData;
using Source::Enums::EWorkerTypes;

// The count is not clamped to the target: 3 counted for a target of 2 stays a surplus, which the
// tests below rely on.
WorkersData Demand(EWorkerTypes trade, int target, int counted) {
  WorkersData d(trade, target);
  d.SetCurrentCount(counted);
  return d;
}

// None of these tests steps a frame after spawning a stage, so what they read is the demand and
// flags they set themselves.
class BuildingDemandTest : public test::SceneFixture {
 protected:
  /// A stage not numbered by a level: it answers queries and takes no part in play.
  Building& Stage(std::vector<WorkersData> demand) {
    Building& b = Spawn("stage").AddComponent<Building>();
    b._workers = std::move(demand);
    return b;
  }
};

TEST_F(BuildingDemandTest, TheRemainingNeedIsTheFirstRecordOfTheTradeOrZero) {
  struct Case {
    const char* label;
    std::vector<WorkersData> demand;
    EWorkerTypes trade;
    int remain;
  };
  // The need is target minus count, 5 - 2 = 3, and is not cut off at zero: 2 - 3 = -1. With two
  // cook records the met first one (2 - 2 = 0) decides, although the second still lacks 9.
  const Case cases[] = {
      {"5 needed, 2 in", {Demand(EWorkerTypes::COOK, 5, 2)}, EWorkerTypes::COOK, 3},
      {"a trade it does not need", {Demand(EWorkerTypes::COOK, 5, 2)}, EWorkerTypes::MEDIC, 0},
      {"no trade", {Demand(EWorkerTypes::COOK, 5, 2)}, EWorkerTypes::NONE, 0},
      {"two records of the trade: the first counts",
       {Demand(EWorkerTypes::BUILDER, 1, 0), Demand(EWorkerTypes::COOK, 2, 2), Demand(EWorkerTypes::COOK, 9, 0)},
       EWorkerTypes::COOK,
       0},
      {"more counted in than needed", {Demand(EWorkerTypes::FARMER, 2, 3)}, EWorkerTypes::FARMER, -1},
      {"no demand at all", {}, EWorkerTypes::BUILDER, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Stage(c.demand).RemainCount(c.trade), c.remain) << c.label;
}

TEST_F(BuildingDemandTest, TheNeededRecordsAreTheBuildingsOwnStillShortOfWorkersInOrder) {
  // The needs are 2, 0, -1 and 1, so only the first and last records qualify; the surplus of
  // medics must not count as a need.
  Building& b = Stage({Demand(EWorkerTypes::BUILDER, 3, 1), Demand(EWorkerTypes::COOK, 2, 2),
                       Demand(EWorkerTypes::MEDIC, 2, 3), Demand(EWorkerTypes::FARMER, 1, 0)});
  const std::vector<WorkersData*> needed = b.GetNeededWorkers();
  // Stops the test on a wrong size, as the indexing below would run past the end.
  ASSERT_EQ(needed.size(), 2u);
  EXPECT_EQ(needed[0], &b._workers[0]) << "the record itself, not a copy";
  EXPECT_EQ(needed[1], &b._workers[3]);
  // Writes through the returned pointer into the building's own record, which is why the next
  // query on the same building finds one record fewer.
  needed[1]->SetCurrentCount(1);
  EXPECT_TRUE(Stage({}).GetNeededWorkers().empty());
  EXPECT_EQ(b.GetNeededWorkers().size(), 1u) << "met once its count reaches the target";
}

TEST_F(BuildingDemandTest, EverySetOfACountIsReportedAlsoWhenTheValueStaysTheSame) {
  WorkersData d(EWorkerTypes::COOK, 4);
  int changes = 0;
  d.OnChange.AddListener([&] { ++changes; });
  d.SetCurrentCount(0);
  EXPECT_EQ(changes, 1);
  // A new target is reported through the same event as a new count, here again with an unchanged
  // value.
  d.SetTargetCount(4);
  EXPECT_EQ(changes, 2);
  d.SetCurrentCount(3);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(d.RemainCount(), 1);
}

TEST_F(BuildingDemandTest, StageFlagsTellProducingFinalAndCompleteApart) {
  struct Case {
    const char* label;
    bool releases, finalStage;
    // The expected answers; the two flags above are the inputs.
    bool spawning, almostComplete, complete;
  };
  const Case cases[] = {
      {"an ordinary stage", false, false, false, false, false},
      {"a producing stage", true, false, true, false, false},
      {"the final stage, workers still missing", false, true, false, true, false},
      {"a producing final stage, workers still missing", true, true, true, true, false},
  };
  for (const Case& c : cases) {
    // Two builders are missing in every row, so the stage is never complete, whatever the other
    // flags say.
    Building& b = Stage({Demand(EWorkerTypes::BUILDER, 2, 0)});
    if (c.releases) b._spawn = {EWorkerTypes::FARMER};
    b.isCompletedBuildingForm = c.finalStage;
    EXPECT_EQ(b.IsSpawningBuilding(), c.spawning) << c.label;
    EXPECT_EQ(b.IsBuildingAlmostComplete(), c.almostComplete) << c.label;
    EXPECT_EQ(b.IsBuildingComplete(), c.complete) << c.label;
  }
}

}  // namespace
