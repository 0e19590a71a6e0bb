// Where the crowd walks, seen through whole frames of the game on a small level: the hand-over of
// followers to the building the leader stands at, where building walkers stop, the target count
// the crowd takes from the building on arrival, and which walkable area the leader belongs to.
// Fixture settings: crowd speed 4 m/s, crowd radius 0.3 m, leader radius 1 m, follow distance 4 m.

#include <gtest/gtest.h>

#include "CrowdSceneFixture.h"
#include "Source/Building.h"

namespace {

using engine::Vec3;

class CrowdSteeringTest : public test::CrowdSceneFixture {
 protected:
  /// A building (not numbered by the level, so it takes no workers in itself) demanding `needs`.
  Source::Building& BuildingNeeding(std::vector<Source::WorkersData> needs) {
    auto& b = Spawn("building").AddComponent<Source::Building>();
    b._workers = std::move(needs);
    return b;
  }
  PointTransformData WalkerTo(EFollowState state, Vec3 position, Vec3 building, int32_t id) {
    PointTransformData r = Worker(EWorkerTypes::COOK, state, position);
    r.TargetBuildingPosition = building;
    r.TargetBuildingId = id;
    return r;
  }
};

TEST_F(CrowdSteeringTest, FollowersAreHandedToTheBuildingWhileItsWalkersAreWithinTheTargetCount) {
  // The leader carries cooks into a building that needs 4 of them. Followers switch to the building
  // while the number already walking to it, counted at the start of the frame, is at most 4.
  StartCrowdScene({{EWorkerTypes::COOK, 8}});
  Game().ChangePlayerPickupType(EWorkerTypes::COOK);
  Source::Building& house = BuildingNeeding({Source::WorkersData(EWorkerTypes::COOK, 4)});
  const Vec3 door(-3, 0, 3);
  struct Case {
    const char* label;
    int followers, walking;
    bool handedOver;
  };
  const Case cases[] = {
      {"none walking yet: all three followers switch at once", 3, 0, true},
      {"three quarters walking: the follower still switches", 1, 3, true},
      {"four walking, as many as it needs: the follower still switches", 1, 4, true},
      {"five walking: nobody else switches", 1, 5, false},
  };
  for (const Case& c : cases) {
    Leader().SetPosition(Vec3(0));
    Crowd().SetCurrentBuilding(&house, door, 77);
    std::vector<PointTransformData> records;
    for (int i = 0; i < c.followers; ++i) {
      records.push_back(Worker(EWorkerTypes::COOK, EFollowState::FollowPlayer, Vec3(2.0f, 0, -1.0f + 1.0f * i)));
    }
    // Walkers wait on a ring of 0.8 m round the door, inside the leader radius and clear of each other.
    for (int i = 0; i < c.walking; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 5.0f;
      records.push_back(
          WalkerTo(EFollowState::FollowBuilding, door + 0.8f * Vec3(std::cos(a), 0, std::sin(a)), door, 77));
    }
    while (records.size() < 8) records.push_back(Worker(EWorkerTypes::COOK, EFollowState::Disabled, Vec3(-4, 0, -4)));
    PlaceCrowd(records);
    Step();
    for (int i = 0; i < c.followers; ++i) {
      const PointTransformData& r = Record(static_cast<size_t>(i));
      if (c.handedOver) {
        EXPECT_EQ(r.FollowState, EFollowState::FollowBuilding) << c.label;
        EXPECT_EQ(r.TargetBuildingId, 77) << c.label;
        EXPECT_EQ(r.TargetBuildingPosition, door) << c.label;
      } else {
        EXPECT_EQ(r.FollowState, EFollowState::FollowPlayer) << c.label;
        EXPECT_EQ(r.TargetBuildingId, 0) << c.label;
      }
    }
    for (int i = 0; i < c.walking; ++i) {
      EXPECT_EQ(Record(static_cast<size_t>(c.followers + i)).FollowState, EFollowState::FollowBuilding) << c.label;
    }
  }
}

TEST_F(CrowdSteeringTest, BuildingWalkersStopWithinTheLeaderRadiusAndWalkInAtFullSpeed) {
  StartCrowdScene({{EWorkerTypes::COOK, 1}});
  const Vec3 door(-2, 0, 2);
  const float step = 4.0f / 60.0f;
  Source::Building& house = BuildingNeeding({Source::WorkersData(EWorkerTypes::COOK, 2)});
  struct Case {
    const char* label;
    EFollowState state;
    EWorkerTypes carried;  // the leader's trade on arrival: the building needs cooks only
    float distance;        // from the door, on +x
    float stepsTaken;      // crowd steps walked toward the door
    EFollowState after;
  };
  const Case cases[] = {
      {"waiting, 1.5 m out: walks a full step", EFollowState::FollowBuilding, EWorkerTypes::COOK, 1.5f, 1.0f,
       EFollowState::FollowBuilding},
      {"waiting, exactly at the leader radius: stands", EFollowState::FollowBuilding, EWorkerTypes::COOK, 1.0f, 0.0f,
       EFollowState::FollowBuilding},
      {"waiting, 0.9 m out: stands", EFollowState::FollowBuilding, EWorkerTypes::COOK, 0.9f, 0.0f,
       EFollowState::FollowBuilding},
      {"waiting, but the building needs none of the leader's trade: back to the leader in the same step",
       EFollowState::FollowBuilding, EWorkerTypes::BUILDER, 1.5f, 1.0f, EFollowState::FollowPlayer},
      {"walking in, 1.5 m out: a full step", EFollowState::FollowInsideBuilding, EWorkerTypes::COOK, 1.5f, 1.0f,
       EFollowState::FollowInsideBuilding},
      {"walking in, exactly at the leader radius: arrives without a step", EFollowState::FollowInsideBuilding,
       EWorkerTypes::COOK, 1.0f, 0.0f, EFollowState::InBuilding},
      {"walking in, 0.9 m out: arrives without a step", EFollowState::FollowInsideBuilding, EWorkerTypes::COOK, 0.9f,
       0.0f, EFollowState::InBuilding},
  };
  for (const Case& c : cases) {
    Leader().SetPosition(Vec3(3, 0, -3));  // far from the worker: it does not push it
    Game().ChangePlayerPickupType(c.carried);
    Crowd().SetCurrentBuilding(&house, door, 77);
    PlaceCrowd({WalkerTo(c.state, door + Vec3(c.distance, 0, 0), door, 77)});
    Step();
    const PointTransformData& r = Record(0);
    EXPECT_EQ(r.FollowState, c.after) << c.label;
    EXPECT_NEAR(r.CurrentPosition().x, door.x + c.distance - c.stepsTaken * step, 1e-5f) << c.label;
    EXPECT_NEAR(r.CurrentPosition().z, door.z, 1e-6f) << c.label;
  }
}

TEST_F(CrowdSteeringTest, TheTargetCountIsTheBuildingsRemainingNeedForTheCarriedTradeTakenOnArrival) {
  // A walker waiting at the building stays while the crowd's target count is above 0 and turns back
  // to the leader when it is 0; four walkers already waiting let one more follower switch only
  // while the count is at least 4.
  StartCrowdScene({{EWorkerTypes::COOK, 5}});
  const Vec3 door(-3, 0, 3);
  struct Case {
    const char* label;
    int target, counted;  // the building's first cook record; a target of 0: no building object
    int secondTarget;     // a second cook record, 0: none
    EWorkerTypes carried;
    bool walkersStay, followerSwitches;
  };
  const Case cases[] = {
      {"needs 4 cooks, carries cooks", 4, 0, 0, EWorkerTypes::COOK, true, true},
      {"needs 3 cooks, carries cooks: four waiting are one too many", 3, 0, 0, EWorkerTypes::COOK, true, false},
      {"needs cooks, carries nothing", 4, 0, 0, EWorkerTypes::NONE, false, false},
      {"needs cooks, carries builders", 4, 0, 0, EWorkerTypes::BUILDER, false, false},
      {"the first cook record is met, a second one is not: only the first counts", 2, 2, 5, EWorkerTypes::COOK, false,
       false},
      {"more cooks counted than needed", 2, 3, 0, EWorkerTypes::COOK, true, false},
      {"no building object", 0, 0, 0, EWorkerTypes::COOK, false, false},
  };
  for (const Case& c : cases) {
    Leader().SetPosition(Vec3(0));
    Game().ChangePlayerPickupType(c.carried);
    Source::Building* house = nullptr;
    if (c.target > 0) {
      std::vector<Source::WorkersData> needs{Source::WorkersData(EWorkerTypes::COOK, c.target)};
      needs[0].SetCurrentCount(c.counted);
      if (c.secondTarget > 0) needs.emplace_back(EWorkerTypes::COOK, c.secondTarget);
      house = &BuildingNeeding(std::move(needs));
    }
    Crowd().SetCurrentBuilding(house, door, 77);
    std::vector<PointTransformData> records;
    for (int i = 0; i < 4; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 4.0f;
      records.push_back(
          WalkerTo(EFollowState::FollowBuilding, door + 0.8f * Vec3(std::cos(a), 0, std::sin(a)), door, 77));
    }
    PointTransformData follower = Worker(EWorkerTypes::COOK, EFollowState::FollowPlayer, Vec3(2, 0, 0));
    follower.Type = c.carried == EWorkerTypes::BUILDER ? EWorkerTypes::BUILDER : EWorkerTypes::COOK;
    records.push_back(follower);
    PlaceCrowd(records);
    Step();
    EXPECT_EQ(Record(0).FollowState, c.walkersStay ? EFollowState::FollowBuilding : EFollowState::FollowPlayer)
        << c.label;
    if (c.carried != EWorkerTypes::NONE) {
      EXPECT_EQ(Record(4).FollowState, c.followerSwitches ? EFollowState::FollowBuilding : EFollowState::FollowPlayer)
          << c.label;
    }
    if (house) engine.GetScene().Destroy(house->GetGameObject());
    Crowd().SetCurrentBuilding(nullptr, Vec3(0), 0);
    Step();
  }
}

TEST_F(CrowdSteeringTest, TheTargetCountIsNotRefreshedWhileTheLeaderStays) {
  StartCrowdScene({{EWorkerTypes::COOK, 1}});
  Game().ChangePlayerPickupType(EWorkerTypes::COOK);
  auto& house = Spawn("building").AddComponent<Source::Building>();
  house._workers = {Source::WorkersData(EWorkerTypes::COOK, 2)};
  const Vec3 door(-3, 0, 3);
  Crowd().SetCurrentBuilding(&house, door, 77);
  house._workers[0].SetCurrentCount(2);  // met after the leader arrived
  PlaceCrowd({WalkerTo(EFollowState::FollowBuilding, door + Vec3(0.5f, 0, 0), door, 77)});
  Step();
  EXPECT_EQ(Record(0).FollowState, EFollowState::FollowBuilding) << "the count of 2 taken on arrival still holds";
  Crowd().SetCurrentBuilding(nullptr, Vec3(0), 0);  // the leader leaves
  Step();
  EXPECT_EQ(Record(0).FollowState, EFollowState::FollowPlayer);
}

TEST_F(CrowdSteeringTest, TheLeaderBelongsToTheFirstAreaContainingItElseToTheNearestTheLaterOnTies) {
  // Areas 0, 1 and 2 span x from -5 to 5, 5 to 15 and 15 to 25 (z from -5 to 5), enabled in that
  // order. A follower takes the leader's area as its target, which shows the area chosen.
  StartCrowdScene({{EWorkerTypes::BUILDER, 1}});
  Game().ChangePlayerPickupType(EWorkerTypes::BUILDER);
  struct Case {
    const char* label;
    Vec3 leader;
    int area;
    Vec3 clamped;  // where the leader is put: the closest point of its area
    Vec3 follower;
    int followerArea;
  };
  const Case cases[] = {
      {"on the edge shared by areas 0 and 1: the one enabled first", Vec3(5, 0, 0), 0, Vec3(5, 0, 0), Vec3(3, 0, 0), 0},
      {"on the edge shared by areas 1 and 2", Vec3(15, 0, 1), 1, Vec3(15, 0, 1), Vec3(13, 0, 1), 1},
      {"inside area 1", Vec3(9, 0, -2), 1, Vec3(9, 0, -2), Vec3(7, 0, -2), 1},
      {"outside all, 3 m from areas 0 and 1 alike: the later one", Vec3(5, 0, 8), 1, Vec3(5, 0, 5), Vec3(3.5f, 0, 3.5f),
       0},
      {"outside all, nearest to area 0", Vec3(-8, 0, 1), 0, Vec3(-5, 0, 1), Vec3(-3.5f, 0, 1), 0},
      {"outside all, nearest to area 2", Vec3(28, 0, -7), 2, Vec3(25, 0, -5), Vec3(23.5f, 0, -3.5f), 2},
  };
  for (const Case& c : cases) {
    Leader().SetPosition(c.leader);
    PointTransformData r = Worker(EWorkerTypes::BUILDER, EFollowState::FollowPlayer, c.follower, c.followerArea);
    r.TargetBounds = Area(c.area == 1 ? 2 : 1);  // anything but the expected area
    PlaceCrowd({r});
    Step();
    EXPECT_LT(glm::length(Leader().Position() - c.clamped), 1e-5f) << c.label;
    EXPECT_EQ(Record(0).FollowState, EFollowState::FollowPlayer) << c.label;
    EXPECT_TRUE(Record(0).TargetBounds == Area(c.area)) << c.label;
  }
}

}  // namespace
