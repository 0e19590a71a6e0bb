/*
 * Plays building levels in the running game and follows workers through the crowd's shared array:
 * following the leader, waiting at a building, going inside, being counted and parked, and being
 * released again by a producing building. BuildingTest steers the leader and lets the game do the
 * rest; BuildingPartsTest adds stages made from templates and hand-written worker records, so that
 * one rule can be tested at a time. StartBuildingLevel has to come first, because the helpers
 * reach through the running game's controllers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "Source/Building.h"
#include "Source/ColorPickupView.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/UIController.h"
#include "Source/MoneyProgressView.h"
#include "Source/PlayerProfile.h"
#include "Source/PlayerView.h"
#include "Source/UI/WorkersProgress.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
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
  // The seed is set before the level is loaded, so that random draws made during start-up repeat
  // from run to run.
  void StartBuildingLevel() {
    engine.GetRandom().Seed(11);
    StartGameOnLevel("game/levels/buildings.json");
  }
  Source::Controllers::CrowdController& Crowd() { return *Game().crowdController; }
  // This is the live array, not a copy: a test that writes a FollowState here changes what the
  // game and the buildings read next.
  std::vector<PointTransformData>& Records() { return Crowd().GetCrowdPoints(); }
  engine::Transform& Leader() { return Crowd().player->GetTransform(); }
  // Holds only while the scene has a single building, so it has to be called before a test makes
  // or grows another one.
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
    // A frame moves the leader by at most 0.05 units, so the default 600 frames reach 30 units.
    // When the frames run out the walk just ends, without a failure.
    for (int i = 0; i < maxFrames; ++i) {
      Vec3 p = Leader().Position();
      Vec3 d = target - p;
      // Height is ignored, so a target above the ground, such as a raised pickup zone, can still
      // be reached.
      d.y = 0;
      // Arriving within one step ends the walk, which also keeps the division below away from
      // zero.
      if (glm::length(d) < 0.05f) return;
      Leader().SetPosition(p + d * std::min(1.0f, 0.05f / glm::length(d)));
      Step();
    }
  }
  // A negative building id counts the records of all buildings.
  int Count(EFollowState state, int32_t building = -1) {
    return static_cast<int>(std::count_if(Records().begin(), Records().end(), [&](const PointTransformData& r) {
      return r.FollowState == state && (building < 0 || r.TargetBuildingId == building);
    }));
  }
  /// Walks to free builders until `n` of them follow.
  void GatherBuilders(int n) {
    // The nearest builder is looked up again on every try, because free builders keep moving: a
    // walk of 40 frames covers 2 units at most and then aims anew.
    for (int tries = 0; tries < 40 && Count(EFollowState::FollowPlayer) < n; ++tries) {
      const PointTransformData* nearest = nullptr;
      for (const auto& r : Records()) {
        if (r.Type == EWorkerTypes::BUILDER && r.FollowState == EFollowState::FreeRide &&
            (!nearest || glm::length(r.CurrentPosition() - Leader().Position()) <
                             glm::length(nearest->CurrentPosition() - Leader().Position()))) {
          nearest = &r;
        }
      }
      // With no free builder left it gives up quietly, so a shortfall shows only in what the
      // caller checks afterwards.
      if (!nearest) break;
      WalkLeaderTo(nearest->CurrentPosition(), 40);
    }
  }
  Vec3 ZoneOf(EWorkerTypes trade) {
    for (auto* z : All<Source::ColorPickupView>()) {
      if (z->_currentColor == trade) return z->GetTransform().Position();
    }
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the walk goes to the origin.
    ADD_FAILURE() << "no pickup zone for " << engine::EnumName(trade);
    return Vec3(0);
  }
};

TEST_F(BuildingTest, BuildersAreTakenInOneAtATimeAndTheStagesGrowIntoTheFinishedBuilding) {
  StartBuildingLevel();
  // A Ref can still be asked whether its target lives after the stage has been replaced; the id
  // and the money are copied beforehand for the same reason.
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
  stageA->Init(stageA->GetID(), 7);  // stored after the leader came in: the successor inherits it
  Building* stageB = nullptr;
  // The loop ends in the very frame in which Stage B appears. The flight checks below need that
  // moment, so no further step may come between.
  for (int f = 0; f < 1200 && !stageB; ++f) {
    Step();
    // Checked in every frame, as two workers going in together would no longer be visible once
    // both are parked.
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
  // Parked records keep the building's id, so the two found here are the two builders that stage A
  // asked for.
  for (const auto& r : Records()) {
    if (r.TargetBuildingId == id && r.FollowState == EFollowState::Disabled) {
      ++parked;
      EXPECT_EQ(r.CurrentPosition(), Building::kParkingPoint);
    }
  }
  EXPECT_EQ(parked, 2);
  EXPECT_EQ(Profile().Money(), money + 50);
  // The stage's build money flies from the building: this frame's flight is still at its start.
  ASSERT_FALSE(Flights().empty());
  Source::MoneyPickupView& flight = *Flights().back();
  EXPECT_EQ(flight.text->text, "+50$");
  const Vec3 at = flight.GetTransform().Position();
  const engine::Vec2 building = ScreenPointOf(Vec3(20, 0, 20));
  EXPECT_NEAR(at.x, building.x, 1.0f);
  EXPECT_NEAR(at.y, building.y, 1.0f);
  // The leader's trade is cleared by now, which is why the final stage begins with another trip to
  // the zone.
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

namespace {

/// A building made in the test, numbered like a level's: `Make` instantiates a fixture stage.
class BuildingPartsTest : public BuildingTest {
 protected:
  // Position and id are set before the caller's next Step, in which the stage starts up. Demand
  // and other fields have to be changed in that same gap if the start-up is to see them.
  Building& Make(const std::string& stage, Vec3 at = Vec3(0), int32_t id = 77) {
    auto t = engine.Assets().LoadTemplate("game/templates/" + stage + ".json");
    EXPECT_TRUE(t.Ok()) << t.Error().ToString();
    engine::GameObject& o = engine.Instantiate(*t.Value());
    o.GetTransform().SetPosition(at);
    Building& b = *o.GetComponent<Building>();
    b.SetID(id);
    return b;
  }
  // Only fills in a record; it joins the game once a test hands it to SetCrowdPoints.
  static PointTransformData Worker(EWorkerTypes type, EFollowState state, int32_t building) {
    PointTransformData r;
    r.Type = type;
    r.FollowState = state;
    r.TargetBuildingId = building;
    r._currentPosition = Vec3(1, 0, 1);
    r.FreeRideSpeed = 1.0f;  // as placed workers have (1 to 2); 0 would divide a free walk to infinity
    return r;
  }
  // A snapshot in array order, so one comparison covers the whole crowd and also shows records
  // that changed when they should not.
  std::vector<EFollowState> States() {
    std::vector<EFollowState> out;
    for (const auto& r : Records()) out.push_back(r.FollowState);
    return out;
  }
};

TEST_F(BuildingPartsTest, WaitingWorkersGoInOneAtATimeAndAreCountedAndParked) {
  StartBuildingLevel();
  Building& b = Site();
  // Raised from 2 to 3, so that the demand stays open after the first builder has been counted.
  b._workers[0].SetTargetCount(3);
  const int32_t id = b._id;
  using S = EFollowState;
  Crowd().SetCrowdPoints(
      {Worker(EWorkerTypes::BUILDER, S::FollowBuilding, id), Worker(EWorkerTypes::COOK, S::FollowBuilding, id),
       Worker(EWorkerTypes::BUILDER, S::FollowBuilding, id), Worker(EWorkerTypes::BUILDER, S::FollowBuilding, id)});
  // CrowdCheck is called directly and no frame passes in this test, so every change of state comes
  // from the building and not from the crowd's own movement.
  b.CrowdCheck(Records());
  EXPECT_EQ(States(),
            (std::vector<S>{S::FollowInsideBuilding, S::FollowBuilding, S::FollowBuilding, S::FollowBuilding}))
      << "the first needed one in array order; a cook is not this building's trade";
  b.CrowdCheck(Records());
  EXPECT_EQ(States()[2], S::FollowBuilding) << "one is already on its way in";

  Records()[0].FollowState = S::InBuilding;  // it arrived: counted, and the next goes in at once
  b.CrowdCheck(Records());
  EXPECT_EQ(States(), (std::vector<S>{S::Disabled, S::FollowBuilding, S::FollowInsideBuilding, S::FollowBuilding}));
  EXPECT_EQ(Records()[0].CurrentPosition(), Building::kParkingPoint);
  EXPECT_EQ(b._workers[0].CurrentCount(), 1);

  b._workers[0].SetTargetCount(1);  // met: the remaining waiting builder walks away
  Records()[2].FollowState = S::InBuilding;
  b.CrowdCheck(Records());
  EXPECT_EQ(States()[2], S::InBuilding) << "not counted past the target";
  EXPECT_EQ(States()[3], S::FreeRide);
  EXPECT_EQ(b._workers[0].CurrentCount(), 1);
}

TEST_F(BuildingPartsTest, PickupZonesRingTheBuildingWithTheirIndicatorsAbove) {
  StartBuildingLevel();
  struct Case {
    std::vector<EWorkerTypes> trades;
    std::vector<float> degrees;
  };
  // Zone i of n stands at 90 + i * 360 / n degrees: 90 and 270 for two trades, 90, 210 and 330 for
  // three.
  for (const Case& k : {Case{{EWorkerTypes::BUILDER, EWorkerTypes::COOK}, {90, 270}},
                        Case{{EWorkerTypes::BUILDER, EWorkerTypes::COOK, EWorkerTypes::MEDIC}, {90, 210, 330}}}) {
    // All searches the whole scene, so the zones and labels of the level, and in the second round
    // those of the first, have to go before this building's can be counted.
    for (auto* z : All<Source::ColorPickupView>()) Scene().Destroy(z->GetGameObject());
    for (auto* p : All<Source::UI::WorkersProgress>()) Scene().Destroy(p->GetGameObject());
    Step();
    Building& b = Make("stage_a", Vec3(-10, 0, 30), 500 + static_cast<int>(k.trades.size()));
    b._colorChangerDist = 1.0f;
    b._colorChangerHeight = 0.5f;
    // The demand is replaced before the Step, since the zones are created from it when the stage
    // starts up.
    b._workers.clear();
    for (EWorkerTypes t : k.trades) b._workers.push_back(Source::WorkersData{t, 4});
    Step();
    auto zones = All<Source::ColorPickupView>();
    auto labels = All<Source::UI::WorkersProgress>();
    ASSERT_EQ(zones.size(), k.trades.size());
    for (size_t i = 0; i < k.trades.size(); ++i) {
      const float a = glm::radians(k.degrees[i]);
      // The angle runs from +z towards +x, so the first zone, at 90 degrees, is expected at (-6,
      // 0.5, 30) and its label four units higher, at (-6, 4.5, 30).
      const Vec3 expected = Vec3(-10, 0.5f, 30) + Vec3(std::sin(a), 0, std::cos(a)) * 4.0f;
      EXPECT_EQ(zones[i]->_currentColor, k.trades[i]);
      EXPECT_LT(glm::length(zones[i]->GetTransform().Position() - expected), 1e-4f) << k.degrees[i];
      EXPECT_LT(glm::length(labels[i]->GetTransform().Position() - (expected + Vec3(0, 4, 0))), 1e-4f);
      EXPECT_EQ(labels[i]->progressText->text, "0/4") << "shown at once";
    }
    b.SetEnabled(false);
  }
}

TEST_F(BuildingPartsTest, ProgressGrowsTowardsTheCountedShareAndRevealsTheMeshes) {
  StartBuildingLevel();
  Building& b = Make("stage_a", Vec3(-10, 0, 30));
  b._workers = {Source::WorkersData{EWorkerTypes::BUILDER, 2}, Source::WorkersData{EWorkerTypes::COOK, 3}};
  Step();
  b._workers[0].SetCurrentCount(1);
  b._workers[1].SetCurrentCount(3);
  b.WorkersCheck();
  // The share is taken over all trades together: (1 + 3) / (2 + 3) = 0.8. One builder is still
  // missing, so the stage does not have enough workers.
  EXPECT_FLOAT_EQ(b._growFactor, 0.8f);
  EXPECT_FALSE(b._enoughWorkers);
  // Growth runs at 1 per second: 0.6 becomes 0.7 after six frames. Seven more would lead to about
  // 0.817, so the value has to stop at the target of 0.8.
  b._currentGrowFactor = 0.6f;
  Step(6);  // 0.1 s
  EXPECT_NEAR(b._currentGrowFactor, 0.7f, 1e-4f);
  Step(7);
  EXPECT_FLOAT_EQ(b._currentGrowFactor, 0.8f) << "caught up, no overshoot";
  EXPECT_NEAR(b.RevealValue(), 1.55f, 1e-5f);
  // Read back from the material, because RevealValue alone would not show that the renderer was
  // given the value.
  auto written = b.ProgressRenderers[0]->GetMaterial().GetFloat(engine::ShaderProperty::PropertyToID("_DiscardFactor"));
  ASSERT_TRUE(written.has_value());
  EXPECT_NEAR(*written, 1.55f, 1e-5f);
}

TEST_F(BuildingPartsTest, AMoneyStageEarnsUpToItsCapInRealTimeAndPaysTheLeaderOnEntry) {
  StartBuildingLevel();
  Building& farm = Make("farm", Vec3(0, 0, 20));
  Step(2);  // start-up, then the first intake check: no demand, so it counts as complete
  ASSERT_TRUE(farm._enoughWorkers);
  auto* view = farm._moneyProgressView.Get();
  ASSERT_NE(view, nullptr);
  std::vector<int> store;
  std::vector<std::string> shown;
  for (int s = 0; s < 5; ++s) {
    Advance(1.0);
    store.push_back(farm._currentMoney);
    shown.push_back(view->text->text);
  }
  // The farm earns 15 a second; the fourth second would make 60 and is cut to the cap of 50.
  EXPECT_EQ(store, (std::vector<int>{15, 30, 45, 50, 50}));
  EXPECT_EQ(shown, (std::vector<std::string>{"15/50$", "30/50$", "45/50$", "50/50$", "50/50$"}));
  EXPECT_TRUE(view->text->Enabled());

  engine.GetTime().SetTimeScale(0.0f);  // paused game: the store still fills in real time
  farm.Init(farm.GetID(), 20);
  Advance(1.0);
  EXPECT_EQ(farm._currentMoney, 35);
  // Restored before the walk below, so that the leader moves in normal game time again.
  engine.GetTime().SetTimeScale(1.0f);

  farm.moneyIncomeRate = 0;  // the store holds still while the leader walks over
  farm.Init(farm.GetID(), 45);
  // Taken just before the walk, so that the difference is the payout alone.
  const int money = Profile().Money();
  const size_t flights = Flights().size();
  WalkLeaderTo(Vec3(0, 0, 20));
  EXPECT_EQ(Profile().Money(), money + 45);
  EXPECT_EQ(farm._currentMoney, 0);
  ASSERT_EQ(Flights().size(), flights + 1);
  EXPECT_EQ(Flights().back()->text->text, "+45$");
  EXPECT_EQ(view->text->text, "0/50$");
  // A building without demand leaves the crowd's current building alone, on entry and on exit.
  EXPECT_EQ(Crowd()._currentBuildingId, 0);
  // An id that belongs to no building here serves as a marker: if leaving the farm reset the
  // crowd's current building, it would be lost.
  Crowd().SetCurrentBuilding(nullptr, Vec3(5, 0, 5), 4321);
  WalkLeaderTo(Vec3(0, 0, 12));
  EXPECT_EQ(Crowd()._currentBuildingId, 4321);
}

TEST_F(BuildingPartsTest, TheUpgradeIsShownWhenMetAndBoughtOnlyWithTheFullPrice) {
  StartBuildingLevel();
  Building& shop = Make("shop", Vec3(0, 0, 20), 88);
  engine::Ref<Building> shopRef(&shop);
  Step(3);
  engine::Button& button = *shop.upgradeButton.Get();
  EXPECT_TRUE(button.GetGameObject().ActiveSelf()) << "no demand: met at once";
  EXPECT_EQ(shop.upgradeButtonText->text, "UPGRADE 300$");
  // One short of the price, the closest balance that must still be refused.
  Profile().SetMoney(299);
  Step();
  EXPECT_FALSE(button.interactable);
  // Invoking the event directly works even though the button is not interactable, so the purchase
  // has to be refused by the handler's own look at the balance.
  button.onClick.Invoke();
  EXPECT_TRUE(shopRef.Alive());
  EXPECT_EQ(Profile().Money(), 299);

  Profile().SetMoney(300);
  Step();
  EXPECT_TRUE(button.interactable);
  shop.Init(shop.GetID(), 9);
  // The purchase replaces the stage, so from here on the test uses the Ref and the id and no
  // longer touches shop.
  button.onClick.Invoke();
  Step();
  EXPECT_EQ(Profile().Money(), 0) << "no build money is paid for an upgrade";
  EXPECT_FALSE(shopRef.Alive());
  Building* next = nullptr;
  for (Building* b : All<Building>()) {
    // The level's own building is in the scene too, so the successor is recognised by the id it
    // took over.
    if (b->_id == 88) next = b;
  }
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetGameObject().Name(), "Stage B");
  EXPECT_EQ(next->_currentMoney, 9);
}

TEST_F(BuildingPartsTest, AProducingBuildingReleasesOneParkedWorkerPerCooldownAndHoldsIt) {
  StartBuildingLevel();
  Building& farm = Make("farm", Vec3(0, 0, 20), 66);
  Step();
  using S = EFollowState;
  std::vector<PointTransformData> crowd;
  for (int i = 0; i < 4; ++i) crowd.push_back(Worker(EWorkerTypes::FARMER, S::Disabled, 0));
  // The parked cook shows that a release goes by trade and not merely by who is parked.
  crowd.push_back(Worker(EWorkerTypes::COOK, S::Disabled, 0));
  Crowd().SetCrowdPoints(crowd);
  // The timer already stands at the full cooldown, so the first farmer leaves at once instead of
  // after 2 s.
  farm._spawnTimer = 2.0f;
  int releases = 0;
  double firstRelease = -1;
  S before = S::Disabled;
  // Three seconds hold the releases at about 0 s and 2 s but not the next one at 4 s, hence
  // exactly one other farmer below.
  for (int f = 0; f < 180; ++f) {  // 3 s
    Step();
    for (size_t i = 0; i < Records().size(); ++i) {
      const auto& r = Records()[i];
      // Counts only the first farmer's change into Spawn. Without the look at its previous state,
      // the half second it stands at the anchor would count as some 30 releases.
      if (r.SpawnBuildingId == 66 && r.FollowState == S::Spawn && i == 0 && before != S::Spawn) {
        ++releases;
        if (firstRelease < 0) firstRelease = f / 60.0;
      }
      if (i == 0) before = r.FollowState;
    }
    if (Records()[0].FollowState == S::Spawn) {
      EXPECT_EQ(Records()[0].CurrentPosition(), farm.spawnAnchor->GetTransform().Position()) << "held at the anchor";
    }
  }
  // The first parked farmer went out at once, stood 0.5 s, then walked; the next release waits
  // for the 2 s cooldown and picks the next parked farmer.
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(Records()[0].FollowState, S::FreeRide);
  int spawnedOthers = 0;
  for (size_t i = 1; i < Records().size(); ++i) spawnedOthers += Records()[i].SpawnBuildingId == 66;
  EXPECT_EQ(spawnedOthers, 1) << "one more release after the cooldown";
  EXPECT_EQ(Records()[4].FollowState, S::Disabled) << "not a trade it produces";
}

TEST_F(BuildingPartsTest, AReleaseScheduledBeforeTheCrowdIsReplacedLeavesTheNewCrowdAlone) {
  StartBuildingLevel();
  Building& farm = Make("farm", Vec3(0, 0, 20), 66);
  Step();
  using S = EFollowState;
  Crowd().SetCrowdPoints({Worker(EWorkerTypes::FARMER, S::Disabled, 0)});
  farm._spawnTimer = 2.0f;
  farm.CrowdCheck(Records());  // released
  ASSERT_EQ(Records()[0].FollowState, S::Spawn);
  // Compared as a difference, since the running game may have other delays pending.
  const size_t pending = engine.Delays().PendingCount();
  farm.CrowdCheck(Records());  // held at the anchor: its walk-off scheduled for 0.5 s later
  ASSERT_EQ(engine.Delays().PendingCount(), pending + 1);
  // The crowd is replaced meanwhile by one whose records nothing else moves.
  Crowd().SetCrowdPoints({Worker(EWorkerTypes::COOK, S::Disabled, 0), Worker(EWorkerTypes::COOK, S::Disabled, 0)});
  // From zero the timer cannot reach the 2 s cooldown within the next second, so a change in the
  // records could only come from the old delay, due after 0.5 s.
  farm._spawnTimer = 0.0f;
  Advance(1.0);
  EXPECT_EQ(Records()[0].FollowState, S::Disabled) << "the old array's release must not reach the new one";
  EXPECT_EQ(Records()[1].FollowState, S::Disabled);
  // A real restart drops the old crowd entirely; the release then finds nothing to write.
  farm._spawnTimer = 2.0f;
  Crowd().SetCrowdPoints({Worker(EWorkerTypes::FARMER, S::Disabled, 0)});
  farm.CrowdCheck(Records());
  farm.CrowdCheck(Records());
  Game().RestartLVL();
  Advance(1.0);
  SUCCEED() << "no write into storage the crowd gave up (checked by the address sanitizer build)";
}

TEST_F(BuildingPartsTest, APickupZoneGivesItsTradeOnlyToTheLeaderWhileSetUp) {
  StartBuildingLevel();
  auto t = engine.Assets().LoadTemplate("game/templates/zone.json");
  ASSERT_TRUE(t.Ok());
  engine::GameObject& o = engine.Instantiate(*t.Value());
  o.GetTransform().SetPosition(Vec3(-5, 0, 25));
  auto& zone = *o.GetComponent<Source::ColorPickupView>();
  zone.Setup(EWorkerTypes::MEDIC);
  EXPECT_FALSE(zone.builderSign->ActiveSelf());
  EXPECT_FALSE(zone.cookSign->ActiveSelf());
  EXPECT_TRUE(zone.medicSign->ActiveSelf());
  EXPECT_FALSE(zone.farmerSign->ActiveSelf());
  EXPECT_EQ(zone.particles[0]->startColor.ToColor32(), (engine::Color32{0x3F, 0xA7, 0xD6, 255}));

  // Another layer's collider changes nothing.
  auto& stranger = Spawn("stranger");
  stranger.AddComponent<engine::SphereCollider>().radius = 0.5f;
  stranger.GetTransform().SetPosition(Vec3(-5, 0, 25));
  Step(3);
  EXPECT_EQ(Game().GetPlayerPickupType(), EWorkerTypes::NONE);
  WalkLeaderTo(Vec3(-5, 0, 25));
  EXPECT_EQ(Game().GetPlayerPickupType(), EWorkerTypes::MEDIC);

  // Set up twice: two deliveries per step on it. Disabled and enabled: none until set up again.
  zone.Setup(EWorkerTypes::MEDIC);
  EXPECT_EQ(zone._onPickupAction.ListenerCount(), 2u);
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(zone._onPickupAction.ListenerCount(), 0u);
  // The leader still holds the medic trade from the first visit; without the reset the last check
  // could not tell whether the zone gave it again.
  Game().ResetPlayerPickupType();
  // Walks off and back, so that the leader enters the zone anew.
  WalkLeaderTo(Vec3(-5, 0, 15));
  WalkLeaderTo(Vec3(-5, 0, 25));
  EXPECT_EQ(Game().GetPlayerPickupType(), EWorkerTypes::NONE);
}

TEST_F(BuildingPartsTest, TheProgressLabelPulsesOnEveryUpdateAndLeavesNoTweenBehind) {
  StartBuildingLevel();
  auto t = engine.Assets().LoadTemplate("game/templates/progress.json");
  ASSERT_TRUE(t.Ok());
  engine::GameObject& o = engine.Instantiate(*t.Value());
  auto& label = *o.GetComponent<Source::UI::WorkersProgress>();
  engine::Text& text = *label.progressText.Get();
  const engine::Color32 cook{0xE5, 0x48, 0x4D, 255};
  label.SetProgress(2, 5, cook);
  EXPECT_EQ(text.text, "2/5");
  EXPECT_EQ(text.color.ToColor32(), cook);
  EXPECT_GE(label.particles->PlayCount(), 1);
  float widest = 0.0f;
  // Twelve frames outlast the 0.15 s pulse. Its peak may fall between two frames, so the widest
  // scale seen is compared with a tolerance of 0.03.
  for (int f = 0; f < 12; ++f) {  // 0.2 s
    Step();
    widest = std::max(widest, text.GetTransform().LocalScale().x);
  }
  EXPECT_NEAR(widest, 1.3f, 0.03f);
  EXPECT_NEAR(text.GetTransform().LocalScale().x, 1.0f, 1e-4f) << "back within 0.15 s";
  EXPECT_EQ(text.color.ToColor32(), cook);
  EXPECT_FALSE(engine.Tweens().IsTweening(&text));

  // An update in the next frame kills the pulse where it is and starts a new one from there.
  label.SetProgress(2, 5, cook);
  Step(2);
  const float killedAt = text.GetTransform().LocalScale().x;
  ASSERT_GT(killedAt, 1.0f);
  label.SetProgress(3, 5, cook);
  EXPECT_EQ(text.text, "3/5");
  Step(12);
  // A pulse returns to the scale it started from: one that begins at 1.2 ends at 1.2 and not at 1.
  EXPECT_NEAR(text.GetTransform().LocalScale().x, killedAt, 1e-4f);
  EXPECT_FALSE(engine.Tweens().IsTweening(&text));

  label.SetProgress(3, 5, cook);
  // One frame gets the pulse under way, so the object is destroyed in the middle of it.
  Step();
  ASSERT_TRUE(engine.Tweens().IsTweening(&text));
  // Plain addresses, kept because the objects are about to be destroyed; they serve only as lookup
  // keys and are never dereferenced.
  const void* textTag = &text;
  const void* objectTag = &text.GetGameObject();
  Scene().Destroy(o);
  Step();
  EXPECT_FALSE(engine.Tweens().IsTweening(textTag));
  EXPECT_FALSE(engine.Tweens().IsTweening(objectTag));
}

}  // namespace
