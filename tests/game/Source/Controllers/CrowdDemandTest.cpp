// The crowd's answers to the buildings' demand and to a level change: a worker of a trade that an
// active building still needs, and that nobody shown in the crowd has, is spawned once per fixed
// step, unless a finished producing building supplies workers; clearing the crowd removes every
// worker and keeps the crowd limit and the building the leader is at.

#include <gtest/gtest.h>

#include "CrowdSceneFixture.h"
#include "Source/Building.h"
#include "Source/CharacterView.h"

namespace {

using engine::Vec3;
using Source::Enums::EWorkerTypes;
using Source::Structs_and_enums::EFollowState;

struct BuildingSetup {
  EWorkerTypes need;  // NONE: no demand record
  int target = 2, counted = 0;
  bool producing = false, finalStage = false, active = true;
};

struct NeedCase {
  const char* name;
  std::vector<BuildingSetup> buildings;
  EFollowState medics[2];             // the states of the crowd's two medics
  std::vector<EWorkerTypes> spawned;  // the trades of the workers added over two fixed steps, in order
};

void PrintTo(const NeedCase& c, std::ostream* os) { *os << c.name; }

class CheckNeededWorkersTest : public test::CrowdSceneFixture, public ::testing::WithParamInterface<NeedCase> {};

const NeedCase kNeedCases[] = {
    {"EveryMedicParkedOrHeld",
     {{EWorkerTypes::MEDIC}},
     {EFollowState::Disabled, EFollowState::Spawn},
     {EWorkerTypes::MEDIC}},
    {"AMedicWalksFreely", {{EWorkerTypes::MEDIC}}, {EFollowState::FreeRide, EFollowState::Disabled}, {}},
    {"AMedicWaitsInABuilding", {{EWorkerTypes::MEDIC}}, {EFollowState::InBuilding, EFollowState::Disabled}, {}},
    {"TwoBuildingsLackTheSameTrade",
     {{EWorkerTypes::MEDIC}, {EWorkerTypes::MEDIC}},
     {EFollowState::Disabled, EFollowState::Disabled},
     {EWorkerTypes::MEDIC}},
    {"TwoTradesLackingInBuildingOrder",
     {{EWorkerTypes::FARMER}, {EWorkerTypes::MEDIC}},
     {EFollowState::Disabled, EFollowState::Disabled},
     {EWorkerTypes::FARMER, EWorkerTypes::MEDIC}},
    {"TheNeedIsMet", {{EWorkerTypes::MEDIC, 2, 2}}, {EFollowState::Disabled, EFollowState::Disabled}, {}},
    {"MoreCountedThanNeeded", {{EWorkerTypes::MEDIC, 2, 3}}, {EFollowState::Disabled, EFollowState::Disabled}, {}},
    {"TheNeedingBuildingIsInactive",
     {{EWorkerTypes::MEDIC, 2, 0, false, false, false}},
     {EFollowState::Disabled, EFollowState::Disabled},
     {}},
    {"AFinishedProducingBuildingSuppliesWorkers",
     {{EWorkerTypes::MEDIC}, {EWorkerTypes::NONE, 0, 0, true, true}},
     {EFollowState::Disabled, EFollowState::Disabled},
     {}},
    {"AProducingStageNotYetFinal",
     {{EWorkerTypes::MEDIC}, {EWorkerTypes::NONE, 0, 0, true, false}},
     {EFollowState::Disabled, EFollowState::Disabled},
     {EWorkerTypes::MEDIC}},
    {"AFinalStageThatProducesNothing",
     {{EWorkerTypes::MEDIC}, {EWorkerTypes::NONE, 0, 0, false, true}},
     {EFollowState::Disabled, EFollowState::Disabled},
     {EWorkerTypes::MEDIC}},
    {"AFinishedProducingBuildingThatIsInactive",
     {{EWorkerTypes::MEDIC}, {EWorkerTypes::NONE, 0, 0, true, true, false}},
     {EFollowState::Disabled, EFollowState::Disabled},
     {EWorkerTypes::MEDIC}},
};

TEST_P(CheckNeededWorkersTest, SpawnsAMissingTradeOncePerFixedStep) {
  const NeedCase& c = GetParam();
  StartCrowdScene({{EWorkerTypes::BUILDER, 2}, {EWorkerTypes::MEDIC, 2}});
  PlaceCrowd({Worker(EWorkerTypes::BUILDER, EFollowState::FreeRide, Vec3(-3, 0, -3)),
              Worker(EWorkerTypes::BUILDER, EFollowState::FreeRide, Vec3(-3, 0, 3)),
              Worker(EWorkerTypes::MEDIC, c.medics[0], Vec3(3, 0, -3)),
              Worker(EWorkerTypes::MEDIC, c.medics[1], Vec3(3, 0, 3))});
  for (const BuildingSetup& s : c.buildings) {
    auto& object = Spawn("building");
    auto& b = object.AddComponent<Source::Building>();
    if (s.need != EWorkerTypes::NONE) {
      b._workers = {Source::WorkersData(s.need, s.target)};
      b._workers[0].SetCurrentCount(s.counted);
    }
    if (s.producing) b._spawn = {EWorkerTypes::BUILDER};
    b.isCompletedBuildingForm = s.finalStage;
    object.SetActive(s.active);
  }
  Step(1, 0.02f);
  Step(1, 0.02f);
  const auto& crowd = Crowd().GetCrowdPoints();
  ASSERT_EQ(crowd.size(), 4 + c.spawned.size());
  for (size_t i = 0; i < c.spawned.size(); ++i) {
    EXPECT_EQ(crowd[4 + i].Type, c.spawned[i]) << "worker " << 4 + i;
    EXPECT_NE(crowd[4 + i].FollowState, EFollowState::Disabled) << "a spawned worker walks at once";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckNeededWorkersTest, ::testing::ValuesIn(kNeedCases),
                         [](const ::testing::TestParamInfo<NeedCase>& info) { return std::string(info.param.name); });

class ClearCrowdTest : public test::CrowdSceneFixture {};

TEST_F(ClearCrowdTest, RemovesEveryWorkerAndKeepsTheLimitAndTheLeadersBuilding) {
  StartCrowdScene({{EWorkerTypes::BUILDER, 3}});
  ASSERT_EQ(Crowd()._characters.Count(), 3u);
  Game().ChangePlayerPickupType(EWorkerTypes::COOK);
  auto& house = Spawn("building").AddComponent<Source::Building>();
  house._workers = {Source::WorkersData(EWorkerTypes::COOK, 4)};
  Crowd().SetCurrentBuilding(&house, Vec3(-3, 0, 3), 77);
  Crowd().crowdLimit = 9;

  Crowd().ClearCrowd();
  EXPECT_TRUE(Crowd().GetCrowdPoints().empty());
  EXPECT_EQ(Crowd().GetCurrentActiveCrowdCount(), 0);
  EXPECT_TRUE(Crowd().GetPlayerFollowingPoints().empty());
  EXPECT_EQ(Crowd().crowdLimit, 9);
  // As at a level change, the next crowd is set up at once.
  Crowd().Setup({{EWorkerTypes::COOK, 1}}, Crowd().crowdStartBounds);
  Step();
  EXPECT_EQ(Crowd()._characters.Count(), 1u) << "the old characters are gone";
  ASSERT_EQ(Crowd().GetCrowdPoints().size(), 1u);

  // The leader is still at the building: a cook that follows is handed over to it.
  Leader().SetPosition(Vec3(0));
  PlaceCrowd({Worker(EWorkerTypes::COOK, EFollowState::FollowPlayer, Vec3(2, 0, 0))});
  Step();
  EXPECT_EQ(Record(0).FollowState, EFollowState::FollowBuilding);
  EXPECT_EQ(Record(0).TargetBuildingId, 77);
}

}  // namespace
