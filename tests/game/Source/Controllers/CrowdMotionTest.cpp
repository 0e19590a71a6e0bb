// How the crowd moves, seen through whole frames of the game on a small level: how fast followers
// close in on the leader, the facing and walk-animation speed that a frame's move gives a worker,
// and how far each character travels toward its record in one frame. Every expected value is
// worked out from the movement rules with the fixture settings (crowd speed 4 m/s, crowd radius
// 0.3 m, leader radius 1 m, follow distance 4 m); a frame is 1/60 s unless a case says otherwise.

#include <gtest/gtest.h>

#include <cmath>

#include "CrowdSceneFixture.h"
#include "Source/Configuration/GameSettings.h"

namespace {

using engine::Quat;
using engine::Vec3;

/// A turn of `degrees` about the vertical axis: 0 faces +z, 90 faces +x, -90 faces -x.
Quat Yaw(float degrees) { return engine::QuatFromEuler(Vec3(0.0f, degrees, 0.0f)); }
Source::Structs_and_enums::Float4 YawRecord(float degrees) {
  Quat q = Yaw(degrees);
  return {q.x, q.y, q.z, q.w};
}
/// The facing's angle about the vertical axis, in degrees (-180..180).
float YawOf(const Quat& q) {
  Vec3 forward = q * Vec3(0, 0, 1);
  return glm::degrees(std::atan2(forward.x, forward.z));
}
float YawOf(const Source::Structs_and_enums::Float4& r) { return YawOf(Quat(r.w, r.x, r.y, r.z)); }

class CrowdMotionTest : public test::CrowdSceneFixture {};

TEST_F(CrowdMotionTest, AFollowerClosesInInProportionToItsDistanceAndItsMoveSetsFacingAndAnimationSpeed) {
  StartCrowdScene({{EWorkerTypes::BUILDER, 1}});
  Game().ChangePlayerPickupType(EWorkerTypes::BUILDER);
  ASSERT_EQ(Settings().enemySpeed, 4.0f);
  ASSERT_EQ(Settings().enemyRadius, 0.3f);
  ASSERT_EQ(Settings().playerRadius, 1.0f);
  const float step = 4.0f / 60.0f;  // a full crowd step in one frame
  // A follower of the leader's trade, in the leader's area, `distance` m from it on +x. It moves
  // toward the leader by `stepsTowardLeader` crowd steps: 0 at leader radius + 2 crowd radii
  // (1.6 m), 1 at twice the leader radius + 2 crowd radii (2.6 m), linear and unbounded beyond,
  // negative (it backs off) nearer. The move turns it to face along the move when it is longer
  // than a quarter of a crowd step; its animation speed is 0 up to an eighth of a crowd step, 1
  // from its own free-walking step (a crowd step over its FreeRideSpeed) on, linear between.
  struct Case {
    const char* label;
    float distance, freeRideSpeed;
    float stepsTowardLeader, animationSpeed;
    bool turns;
  };
  const Case cases[] = {
      {"on the stop ring: stands", 1.6f, 1.0f, 0.0f, 0.0f, false},
      {"a tenth of a step: too little to animate or turn", 1.7f, 1.0f, 0.1f, 0.0f, false},
      {"a fifth of a step: animates (0.2 - 1/8) / (7/8), no turn", 1.8f, 1.0f, 0.2f, 0.075f / 0.875f, false},
      {"three eighths of a step: turns, animates 2/7", 1.975f, 1.0f, 0.375f, 2.0f / 7.0f, true},
      {"5/16 of a step at half speed: halfway from 1/8 to its own 1/2", 1.9125f, 2.0f, 0.3125f, 0.5f, true},
      {"one crowd step at 2.6 m", 2.6f, 1.0f, 1.0f, 1.0f, true},
      {"two crowd steps at 3.6 m: catches up faster than the crowd walks", 3.6f, 1.0f, 2.0f, 1.0f, true},
      {"half a step back at 1.1 m: backs off and faces away", 1.1f, 1.0f, -0.5f, 3.0f / 7.0f, true},
  };
  for (const Case& c : cases) {
    PointTransformData r = Worker(EWorkerTypes::BUILDER, EFollowState::FollowPlayer, Vec3(c.distance, 0, 0));
    r.FreeRideSpeed = c.freeRideSpeed;
    PlaceCrowd({r});
    Leader().SetPosition(Vec3(0));
    Step();
    const PointTransformData& out = Record(0);
    EXPECT_EQ(out.FollowState, EFollowState::FollowPlayer) << c.label;
    EXPECT_NEAR(out.CurrentPosition().x, c.distance - c.stepsTowardLeader * step, 1e-5f) << c.label;
    EXPECT_EQ(out.CurrentPosition().z, 0.0f) << c.label;
    EXPECT_NEAR(out.Speed, c.animationSpeed, 1e-5f) << c.label;
    // Toward the leader is -x (a turn of -90 degrees), backing off is +x; no turn keeps +z.
    const float facing = !c.turns ? 0.0f : c.stepsTowardLeader > 0 ? -90.0f : 90.0f;
    EXPECT_NEAR(YawOf(out.Rotation), facing, 1e-3f) << c.label;
  }
}

TEST_F(CrowdMotionTest, ACharacterCoversASixthOfTheWayToItsRecordPerFrameAndTurnsATwelfthOfTheAngle) {
  // At 1/60 s a shown character moves by dt x 10 = 1/6 of what is left to its record and turns by
  // dt x 5 = 1/12 of the angle left; hidden and held workers' characters jump at once and keep
  // their facing; a character already on its record is not turned.
  StartCrowdScene({{EWorkerTypes::BUILDER, 4}});
  struct Case {
    const char* label;
    EFollowState state;
    Vec3 record, character;
    Vec3 afterOne, afterTwo;
    float yawAfterOne, yawAfterTwo;  // the record faces 90 degrees, the character starts at 0
  };
  const Case cases[] = {
      {"inside a building, shown: smoothed", EFollowState::InBuilding, Vec3(4, 0, 0), Vec3(-2, 0, 0), Vec3(-1, 0, 0),
       Vec3(4.0f - 6.0f * 25.0f / 36.0f, 0, 0), 7.5f, 7.5f + 82.5f / 12.0f},
      {"parked, hidden: jumps", EFollowState::Disabled, Vec3(3, 0, 4), Vec3(-3, 0, -3), Vec3(3, 0, 4), Vec3(3, 0, 4),
       0.0f, 0.0f},
      {"held at a spawn point: jumps", EFollowState::Spawn, Vec3(2, 0, -4), Vec3(0, 0, 0), Vec3(2, 0, -4),
       Vec3(2, 0, -4), 0.0f, 0.0f},
      {"already on its record: not turned", EFollowState::InBuilding, Vec3(-4, 0, 2), Vec3(-4, 0, 2), Vec3(-4, 0, 2),
       Vec3(-4, 0, 2), 0.0f, 0.0f},
  };
  std::vector<PointTransformData> records;
  for (const Case& c : cases) {
    PointTransformData r = Worker(EWorkerTypes::BUILDER, c.state, c.record);
    r.Rotation = YawRecord(90.0f);
    records.push_back(r);
  }
  PlaceCrowd(records);
  for (size_t i = 0; i < std::size(cases); ++i) {
    CharacterSlot(i).position = cases[i].character;
    CharacterSlot(i).rotation = engine::IdentityQuat();
  }
  Step();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_LT(glm::length(CharacterSlot(i).position - cases[i].afterOne), 1e-5f) << cases[i].label;
    EXPECT_NEAR(YawOf(CharacterSlot(i).rotation), cases[i].yawAfterOne, 1e-3f) << cases[i].label;
  }
  Step();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_LT(glm::length(CharacterSlot(i).position - cases[i].afterTwo), 1e-5f) << cases[i].label;
    EXPECT_NEAR(YawOf(CharacterSlot(i).rotation), cases[i].yawAfterTwo, 1e-3f) << cases[i].label;
  }
}

TEST_F(CrowdMotionTest, ALongFrameTakesAShownCharacterAllTheWayAndNoFurther) {
  // At 0.25 s the fractions dt x 10 and dt x 5 are above 1 and count as 1: the character lands on
  // its record and takes its facing, without overshooting.
  StartCrowdScene({{EWorkerTypes::BUILDER, 1}});
  PointTransformData r = Worker(EWorkerTypes::BUILDER, EFollowState::InBuilding, Vec3(4, 0, 1));
  r.Rotation = YawRecord(90.0f);
  PlaceCrowd({r});
  CharacterSlot(0).position = Vec3(-2, 0, 1);
  CharacterSlot(0).rotation = engine::IdentityQuat();
  Step(1, 0.25f);
  EXPECT_LT(glm::length(CharacterSlot(0).position - Vec3(4, 0, 1)), 1e-5f);
  EXPECT_NEAR(YawOf(CharacterSlot(0).rotation), 90.0f, 1e-3f);
}

}  // namespace
