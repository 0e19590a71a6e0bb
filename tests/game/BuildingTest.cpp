#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "Source/Building.h"
#include "Source/ColorPickupView.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/UIController.h"
#include "Source/Extensions_And_Helpers/RandomHelpers.h"
#include "Source/MoneyProgressView.h"
#include "Source/PlayerProfile.h"
#include "Source/PlayerView.h"
#include "Source/UI/WorkersProgress.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace {

using engine::Vec3;
using Source::Building;
using Source::Enums::EWorkerTypes;
using Source::Structs_and_enums::EFollowState;
using Source::Structs_and_enums::PointTransformData;

/// The building level of the fixture data: a 3 x 3 grid of areas, three builders in the south-west
/// area and a two-stage building (2 builders, then 1) at (20, 0, 20).
class BuildingTest : public test::GameFixture {
 protected:
  void StartBuildingLevel(const std::string& level = "game/levels/buildings.json") {
    Source::Extensions_And_Helpers::RandomHelpers::Seed(11);
    auto scene = engine.Assets().LoadTemplate("game/scenes/main.json");
    ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
    engine.Instantiate(*scene.Value());
    auto t = engine.Assets().LoadTemplate(level);
    ASSERT_TRUE(t.Ok()) << t.Error().ToString();
    Game().gameSettings->levelsList = {engine::TemplateRef<Source::Level>(t.Value())};
    Step();
    Step();  // the buildings' start-up
  }
  Source::Controllers::CrowdController& Crowd() { return *Game().crowdController; }
  std::vector<PointTransformData>& Records() { return Crowd().GetCrowdPoints(); }
  engine::Transform& Leader() { return Crowd().player->GetTransform(); }
  Building& Site() {
    auto all = Scene().FindAll<Building>();
    EXPECT_EQ(all.size(), 1u);
    return *all.front();
  }
  template <class T>
  std::vector<T*> All() {
    return Scene().FindAll<T>();
  }
  /// Walks the leader towards `target` at 3 m/s (slower than the workers, who keep up).
  void WalkLeaderTo(Vec3 target, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      Vec3 p = Leader().Position();
      Vec3 d = target - p;
      d.y = 0;
      if (glm::length(d) < 0.05f) return;
      Leader().SetPosition(p + d * std::min(1.0f, 0.05f / glm::length(d)));
      Step();
    }
  }
  int Count(EFollowState state, int32_t building = -1) {
    return static_cast<int>(std::count_if(Records().begin(), Records().end(), [&](const PointTransformData& r) {
      return r.FollowState == state && (building < 0 || r.TargetBuildingId == building);
    }));
  }
  /// Walks to free builders until `n` of them follow.
  void GatherBuilders(int n) {
    for (int tries = 0; tries < 40 && Count(EFollowState::FollowPlayer) < n; ++tries) {
      const PointTransformData* nearest = nullptr;
      for (const auto& r : Records()) {
        if (r.Type == EWorkerTypes::BUILDER && r.FollowState == EFollowState::FreeRide &&
            (!nearest || glm::length(r.CurrentPosition() - Leader().Position()) <
                             glm::length(nearest->CurrentPosition() - Leader().Position()))) {
          nearest = &r;
        }
      }
      if (!nearest) break;
      WalkLeaderTo(nearest->CurrentPosition(), 40);
    }
  }
  Vec3 ZoneOf(EWorkerTypes trade) {
    for (auto* z : All<Source::ColorPickupView>()) {
      if (z->_currentColor == trade) return z->GetTransform().Position();
    }
    ADD_FAILURE() << "no pickup zone for " << engine::EnumName(trade);
    return Vec3(0);
  }
};

TEST_F(BuildingTest, BuildersAreTakenInOneAtATimeAndTheStagesGrowIntoTheFinishedBuilding) {
  StartBuildingLevel();
  engine::Ref<Building> stageA(&Site());
  const int32_t id = stageA->_id;
  ASSERT_NE(id, 0);
  const int money = Profile().Money();

  // The leader takes the builder trade at the zone and gathers two followers.
  WalkLeaderTo(ZoneOf(EWorkerTypes::BUILDER));
  ASSERT_EQ(Game().GetPlayerPickupType(), EWorkerTypes::BUILDER);
  GatherBuilders(2);
  ASSERT_GE(Count(EFollowState::FollowPlayer), 2);

  // At the building the followers are sent in one at a time, counted and parked.
  WalkLeaderTo(Vec3(20, 0, 20));
  stageA->_currentMoney = 7;  // stored after the leader came in: the successor inherits it
  Building* stageB = nullptr;
  for (int f = 0; f < 1200 && !stageB; ++f) {
    Step();
    ASSERT_LE(Count(EFollowState::FollowInsideBuilding, id), 1) << "frame " << f;
    for (Building* b : All<Building>()) {
      if (b->GetGameObject().Name() == "Stage B") stageB = b;
    }
  }
  ASSERT_NE(stageB, nullptr) << "stage A was never completed";
  EXPECT_EQ(stageB->_id, id);
  EXPECT_EQ(stageB->_currentMoney, 7);
  EXPECT_EQ(stageB->GetTransform().Position(), Vec3(20, 0, 20));
  EXPECT_FALSE(stageA.Alive()) << "the first stage is gone";
  int parked = 0;
  for (const auto& r : Records()) {
    if (r.TargetBuildingId == id && r.FollowState == EFollowState::Disabled) {
      ++parked;
      EXPECT_EQ(r.CurrentPosition(), Building::kParkingPoint);
    }
  }
  EXPECT_EQ(parked, 2);
  EXPECT_EQ(Profile().Money(), money + 50);
  ASSERT_FALSE(Game().uiController->_moneyPickups.empty());
  EXPECT_EQ(Game().uiController->_moneyPickups.back().value, 50);
  EXPECT_EQ(Game().uiController->_moneyPickups.back().from, std::optional<Vec3>(Vec3(20, 0, 20)));
  EXPECT_EQ(Game().GetPlayerPickupType(), EWorkerTypes::NONE);

  // The final stage needs one more builder; then it is complete and the level records it.
  Step(3);  // the successor's start-up and a fixed step that sees the leader inside it
  EXPECT_EQ(stageB->_currentMoney, 0) << "the leader, standing in it, collected what it inherited";
  WalkLeaderTo(ZoneOf(EWorkerTypes::BUILDER));
  GatherBuilders(1);
  WalkLeaderTo(Vec3(20, 0, 20));
  for (int f = 0; f < 1200 && !stageB->IsBuildingComplete(); ++f) Step();
  ASSERT_TRUE(stageB->IsBuildingComplete());
  Step(2, 0.02f);
  const auto& done = CurrentLevel()._completedBuildings;
  EXPECT_TRUE(std::any_of(done.begin(), done.end(), [&](const auto& b) { return b.Get() == stageB; }));
  EXPECT_TRUE(stageB->buildFx->ActiveSelf());
  EXPECT_TRUE(All<Source::ColorPickupView>().empty()) << "its pickup zone is gone";
}

}  // namespace
