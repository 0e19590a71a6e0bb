/*
 * Plays a small fixture level in the running game and checks how buildings, unlocks, tasks, land
 * purchase and the finish ride act on one another. Each test calls StartRuntimeLevel before it
 * touches the level, then changes state directly and moves time on with Step or Advance. Completed
 * buildings are picked up in the level's fixed step, so a test that counts workers in has to step
 * before it reads the crowd limit or the task states. The indices passed to Desc, House and
 * Registered are positions in the level's building table, where 3 is a plot of land.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BoundsData.h"
#include "FinishView.h"
#include "GameFixture.h"
#include "LandBuyArea.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/PlayerView.h"
#include "Source/UI/WinScreenView.h"
#include "TriggerButton.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace {

using Source::Building;
using Source::Controllers::ETutorialState;
using Source::Enums::EWorkerTypes;

/// The game on the runtime fixture level (tests/data/game/levels/runtime.json).
class LevelRuntimeTest : public test::GameFixture {
 protected:
  void StartRuntimeLevel() {
    // The scene comes first because the game object whose settings are changed below lives in it,
    // and the list is replaced before the first frame so that the fixture is the level that
    // starts. A failed ASSERT leaves just this helper, not the calling test.
    auto scene = engine.Assets().LoadTemplate("game/scenes/main.json");
    ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
    engine.Instantiate(*scene.Value());
    auto level = engine.Assets().LoadTemplate("game/levels/runtime.json");
    ASSERT_TRUE(level.Ok()) << level.Error().ToString();
    Game().gameSettings->levelsList = {engine::TemplateRef<Source::Level>(level.Value())};
    Step();
  }
  // Looks the level up on each call, so after a level change the same index refers to the new
  // level's table. The index is not checked.
  Source::BuildingDescription& Desc(int i) { return CurrentLevel().buildings[static_cast<size_t>(i)]; }
  // Null once the described object is gone, for example after a plot was bought; the tests
  // dereference the result without a check.
  Building* House(int i) { return Desc(i).building ? Desc(i).building->GetComponent<Building>() : nullptr; }
  // Compares by pointer: the bounds object of this very description must be in the engine's list,
  // not one with equal values.
  bool Registered(int i) {
    auto& all = BoundsData::AllBounds(engine);
    return std::find(all.begin(), all.end(), Desc(i).bounds.Get()) != all.end();
  }
  int CrowdLimit() { return Game().crowdController->crowdLimit; }
  /// Counts in every worker the stage asks for and runs its completion check, as its last arrival does.
  static void CountEveryWorkerIn(Building& b) {
    for (auto& need : b._workers) need.SetCurrentCount(need.TargetCount());
    b.WorkersCheck();
  }
  FinishView& Finish() { return *CurrentLevel().finishView; }
  engine::GameObject& Leader() { return Game().playerController->playerView->GetGameObject(); }
  // Counts the reported wins, so a level completed twice would show up as 2.
  int Completions() {
    return static_cast<int>(std::count_if(Analytics().Events().begin(), Analytics().Events().end(),
                                          [](auto& e) { return e.status == "complete"; }));
  }
};

TEST_F(LevelRuntimeTest, NumberingGivesEachDescribedBuildingAndPlotItsObjectsId) {
  StartRuntimeLevel();
  std::vector<int32_t> ids;
  // Entry 3 is left out because its object carries a LandBuyArea instead of a Building; its id is
  // added to the list separately.
  for (int i : {0, 1, 2, 4}) {
    EXPECT_EQ(House(i)->_id, Desc(i).ID()) << i;
    ids.push_back(Desc(i).ID());
  }
  auto* plot = Desc(3).building->GetComponent<LandBuyArea>();
  EXPECT_EQ(plot->_id, Desc(3).ID());
  ids.push_back(plot->_id);
  // adjacent_find sees just neighbouring duplicates, so the ids have to be sorted first.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "distinct";
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0) << "never 0";
}

TEST_F(LevelRuntimeTest, OnlyBuildingsPresentFromTheStartShowAndLockedOnesKeepTheirAreas) {
  StartRuntimeLevel();
  EXPECT_TRUE(Desc(0).building->ActiveSelf());
  EXPECT_FALSE(Desc(1).building->ActiveSelf());
  EXPECT_FALSE(Desc(2).building->ActiveSelf());
  EXPECT_TRUE(Desc(3).building->ActiveSelf());
  EXPECT_FALSE(Desc(4).building->ActiveSelf());
  // The area list mirrors visibility: a building that is shown has no area registered, while the
  // locked ones, 1 and 2, are hidden and keep theirs.
  EXPECT_FALSE(Registered(0));
  EXPECT_TRUE(Registered(1));
  EXPECT_TRUE(Registered(2));
  EXPECT_FALSE(Registered(3));
  Step(20, 0.02f);
  EXPECT_FALSE(Desc(4).building->ActiveSelf()) << "unlockAfter past the table: hidden for the whole level";
}

TEST_F(LevelRuntimeTest, ACompletedBuildingIsRecordedOnceRaisesTheLimitAndUnlocksItsDependantsTogether) {
  StartRuntimeLevel();
  Game().ChangePlayerPickupType(EWorkerTypes::BUILDER);
  // Taken before the completion as the base for the later checks: building 0 adds 5 and building 2
  // adds 0, so the limit stays at base + 5 after both.
  const int limit = CrowdLimit();
  CountEveryWorkerIn(*House(0));
  Step(1, 0.02f);
  EXPECT_EQ(CrowdLimit(), limit + 5);
  EXPECT_EQ(Game().GetPlayerPickupType(), EWorkerTypes::NONE) << "the leader drops its trade";
  EXPECT_TRUE(Desc(1).building->ActiveSelf()) << "both dependants appear in the same fixed step";
  EXPECT_TRUE(Desc(2).building->ActiveSelf());
  EXPECT_FALSE(Registered(1));
  EXPECT_FALSE(Registered(2));
  Step(10, 0.02f);
  EXPECT_EQ(CrowdLimit(), limit + 5) << "once per building object";
  EXPECT_EQ(CurrentLevel()._completedBuildings.size(), 1u);

  CountEveryWorkerIn(*House(2));  // addCrowdCount 0: recorded, raises nothing
  Step(1, 0.02f);
  EXPECT_EQ(CrowdLimit(), limit + 5);
  EXPECT_EQ(CurrentLevel()._completedBuildings.size(), 2u);

  // A completed building replaced by its next stage (id 0 at once): its dependants hide again.
  House(0)->SetID(0);
  // Unlocking is not permanent. With id 0 the building no longer matches its description, so one
  // step later the dependants are hidden and their areas are registered again.
  Step(1, 0.02f);
  EXPECT_FALSE(Desc(1).building->ActiveSelf());
  EXPECT_FALSE(Desc(2).building->ActiveSelf());
  EXPECT_TRUE(Registered(1));
  EXPECT_TRUE(Registered(2));
}

TEST_F(LevelRuntimeTest, ACompletedBuildingOfNoDescriptionIsRecordedWithoutRaisingTheLimit) {
  StartRuntimeLevel();
  auto& stray = Spawn("stray").AddComponent<Building>();
  stray.isCompletedBuildingForm = true;
  CountEveryWorkerIn(stray);
  // No description has this id, so there is no crowd amount to add. The completion is still
  // recorded and the leader still loses the trade.
  stray.SetID(987654);
  const int limit = CrowdLimit();
  Game().ChangePlayerPickupType(EWorkerTypes::COOK);
  Step(1, 0.02f);
  EXPECT_EQ(CrowdLimit(), limit);
  EXPECT_EQ(Game().GetPlayerPickupType(), EWorkerTypes::NONE);
  EXPECT_EQ(CurrentLevel()._completedBuildings.size(), 1u);
}

TEST_F(LevelRuntimeTest, AFinalStageNotYetCompleteIsReportedEveryStepButNotRecorded) {
  // Has to be stored before the game starts, since the level number is read at loading. At game
  // level 1 a tutorial objective is treated as the farm.
  engine.Preferences().SetInt("GAME_LEVEL", 1);
  StartRuntimeLevel();
  House(0)->isTutorialObjective = true;
  const int limit = CrowdLimit();
  Step(1, 0.02f);
  EXPECT_EQ(Tutorial().state, ETutorialState::FARM_ALMOST_COMPLETE);
  // Put back by hand so that a second report can be seen; otherwise the state would still hold the
  // value from the first step and the next check would prove nothing.
  Tutorial().state = ETutorialState::GO_TO_THE_FARM;
  Step(1, 0.02f);
  EXPECT_EQ(Tutorial().state, ETutorialState::FARM_ALMOST_COMPLETE) << "reported again";
  EXPECT_TRUE(CurrentLevel()._completedBuildings.empty());
  EXPECT_EQ(CrowdLimit(), limit);
}

TEST_F(LevelRuntimeTest, TheNextLevelIgnoresTheBuildingsOfTheLevelItReplacesInTheFrameOfTheChange) {
  StartRuntimeLevel();
  // The same template a second time gives NextLevel an entry to move on to.
  Game().gameSettings->levelsList.push_back(Game().gameSettings->levelsList.front());
  Building& old = *House(0);
  old.isTutorialObjective = true;
  old.isCompletedBuildingForm = true;
  // Set directly instead of counting workers in. Together with the two flags above, the old house
  // now looks like a finished objective, which the next level would report if it considered
  // buildings other than its own.
  old._enoughWorkers = true;
  Step(1, 0.02f);
  ASSERT_EQ(CurrentLevel()._completedBuildings.size(), 1u);
  Game().NextLevel();  // to game level 1, where a complete objective would be the farm that works
  ASSERT_EQ(Profile().GameLevel(), 1);
  Step(1, 0.02f);  // the new level's first fixed step; the old level goes at the end of this frame
  EXPECT_EQ(Tutorial().state, ETutorialState::WELCOME) << "the old level's house is no farm of this level";
  EXPECT_TRUE(CurrentLevel()._completedBuildings.empty());
}

TEST_F(LevelRuntimeTest, TasksCountOnlyRecordedBuildingsAtTheirStageLevels) {
  StartRuntimeLevel();
  auto states = [&] { return CurrentLevel().GetTasksCompletionState(); };
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
  CountEveryWorkerIn(*House(0));
  Step(1, 0.02f);
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false}))
      << "OR: the valid target decides, the one past the table is skipped";
  // Task 0 needs this building at stage level 2. Being recorded is not enough: at level 1 the task
  // stays open.
  CountEveryWorkerIn(*House(1));
  House(1)->buildingLevel = 1;
  Step(1, 0.02f);
  EXPECT_FALSE(states()[0]) << "AND: B is recorded but below stage level 2";
  House(1)->buildingLevel = 2;
  // No step in between: the states are worked out from the current stage levels at each call, not
  // stored by the fixed step.
  EXPECT_TRUE(states()[0]);
  EXPECT_FALSE(CurrentLevel().GetTaskBuildingID({99, 0}).has_value());
  // A plot that has not been bought yet already yields its number, whereas index 99, past the
  // table, yields no value.
  EXPECT_EQ(*CurrentLevel().GetTaskBuildingID({3, 0}), Desc(3).ID());

  Source::TaskDescription empty;  // an AND without targets is done, an OR without targets is not
  EXPECT_TRUE(CurrentLevel().CheckTaskCompletion(empty));
  empty.detectionType = Source::ETaskBuildingDetectionType::OR;
  EXPECT_FALSE(CurrentLevel().CheckTaskCompletion(empty));
}

TEST_F(LevelRuntimeTest, BuyingLandAtExactlyItsPricePlacesANumberedBuilding) {
  StartRuntimeLevel();
  auto* plot = Desc(3).building->GetComponent<LandBuyArea>();
  EXPECT_EQ(plot->priceText->text, "BUY 150$");
  // Number, position and parent are read now because the purchase destroys the plot, and the new
  // building is compared with them afterwards.
  const int32_t plotId = plot->_id;
  engine::Vec3 plotPosition = plot->GetTransform().Position();
  engine::Transform* plotParent = plot->GetTransform().Parent();

  Profile().SetMoney(149);
  plot->button->Click();
  Step();
  EXPECT_TRUE(Desc(3).building.Alive()) << "one coin short: nothing happens";
  EXPECT_EQ(Profile().Money(), 149);

  Profile().SetMoney(150);
  plot->button->Click();
  Step();
  EXPECT_EQ(Profile().Money(), 0);
  EXPECT_FALSE(Desc(3).building.Alive());
  EXPECT_EQ(Desc(3).ID(), plotId) << "the description keeps the plot's number";
  Building* bought = nullptr;
  // The description's object reference is dead after the purchase, so House(3) would give null;
  // the new building is found by the plot's number instead.
  for (Building* b : Scene().FindAll<Building>()) {
    if (b->_id == plotId) bought = b;
  }
  ASSERT_TRUE(bought);
  EXPECT_EQ(bought->GetTransform().Parent(), plotParent);
  EXPECT_EQ(bought->GetTransform().Position(), plotPosition);

  const int limit = CrowdLimit();
  EXPECT_FALSE(CurrentLevel().GetTasksCompletionState()[2]);
  CountEveryWorkerIn(*bought);
  Step(1, 0.02f);
  EXPECT_TRUE(CurrentLevel().GetTasksCompletionState()[2]) << "the bought building counts for the plot's number";
  EXPECT_EQ(CrowdLimit(), limit + 2);
}

TEST_F(LevelRuntimeTest, TheFinishOpensWhenEveryTaskIsDoneAndTheRideEndsInOneWin) {
  StartRuntimeLevel();
  EXPECT_EQ(Finish().priceText->text, "300$");
  EXPECT_TRUE(Finish().coinImage->ActiveSelf());
  ASSERT_TRUE(Finish()._car);
  EXPECT_EQ(Finish()._car->GetTransform().Position(), Finish().carBuyAnchor->GetTransform().Position());
  EXPECT_FALSE(Finish().isEnabled);
  EXPECT_FALSE(Finish().activeView->ActiveSelf());

  // The leader on the button while the finish is closed: nothing.
  Leader().GetTransform().SetPosition(Finish().button->GetTransform().Position());
  Step(3, 0.02f);
  EXPECT_FALSE(Game().playerController->_gotoPosition.has_value());
  // Moves the leader off the button before the finish opens, so that the press further down comes
  // from a new arrival.
  Leader().GetTransform().SetPosition(engine::Vec3(0, 0, -8));
  Step(3, 0.02f);

  CurrentLevel().tasks.clear();  // a level without tasks is won at once
  Step(1, 0.02f);
  EXPECT_TRUE(Finish().isEnabled);
  EXPECT_TRUE(Finish().activeView->ActiveSelf());
  EXPECT_TRUE(Finish().button->interactable);

  // Another layer on the button does not press it.
  auto& crate = Spawn("crate");
  crate.AddComponent<engine::SphereCollider>().radius = 0.5f;
  crate.GetTransform().SetPosition(Finish().button->GetTransform().Position());
  Step(3, 0.02f);
  EXPECT_FALSE(Game().playerController->_gotoPosition.has_value());

  Leader().GetTransform().SetPosition(Finish().button->GetTransform().Position());
  Step(1, 0.02f);
  ASSERT_TRUE(Game().playerController->_gotoPosition.has_value()) << "the leader walks to the car";
  EXPECT_EQ(Finish()._car->GetTransform().Position(), Finish().carRideAnchor->GetTransform().Position());
  ASSERT_TRUE(Game().playerController->playerView->renderer);
  auto& leaderRenderer = *Game().playerController->playerView->renderer;
  // Capped at 300 frames, so a leader who never reaches the car fails the next check instead of
  // hanging the test.
  for (int i = 0; i < 300 && leaderRenderer.Enabled(); ++i) Step();
  EXPECT_FALSE(leaderRenderer.Enabled()) << "the leader got in";
  // Read right after the leader disappears, as the starting point for the halfway check: at half
  // time the eased share is 0.5 * 0.5 * 0.5 = 0.125 of the distance.
  const float startZ = Finish()._car->GetTransform().Position().z;
  const float targetZ = Finish().carRideTarget->GetTransform().Position().z;
  Advance(1.0);
  // Half the time, ease in cubic: an eighth of the way.
  EXPECT_NEAR(Finish()._car->GetTransform().Position().z, startZ + (targetZ - startZ) * 0.125f, 0.5f);
  EXPECT_FALSE(CurrentLevel()._isCompleted);
  // 1.0 + 1.1 = 2.1 seconds in all, just past the end of the two-second ride.
  Advance(1.1);
  EXPECT_NEAR(Finish()._car->GetTransform().Position().z, targetZ, 1e-3f);
  EXPECT_TRUE(CurrentLevel()._isCompleted);
  EXPECT_EQ(Completions(), 1);
  ASSERT_EQ(Scene().FindAll<Source::UI::WinScreenView>().size(), 1u) << "the win screen is up";
  Finish().onRideComplete.Invoke();  // a second notification after the win
  EXPECT_EQ(Completions(), 1);
}

TEST_F(LevelRuntimeTest, TheFinishDoesNothingWhileATaskHasComeUndone) {
  StartRuntimeLevel();
  // Replaces the building tasks with one that depends on the current balance, so it can become
  // undone again. The start money already covers 150, which is why the finish opens after one
  // step.
  CurrentLevel().tasks = {Source::TaskDescription{"Earn", Source::ETaskType::EARN_MONEY, {}, {}, 150}};
  Step(1, 0.02f);
  ASSERT_TRUE(Finish().isEnabled);
  Profile().SetMoney(10);
  // This is the level's own Finish, not the fixture's helper of that name. It checks the tasks
  // again when called: 10 is short of 150, so the leader is not sent off, although the view stays
  // enabled.
  CurrentLevel().Finish();
  EXPECT_FALSE(Game().playerController->_gotoPosition.has_value());
  EXPECT_TRUE(Finish().isEnabled) << "the finish stays open";
  Profile().SetMoney(150);
  CurrentLevel().Finish();
  EXPECT_TRUE(Game().playerController->_gotoPosition.has_value());
}

TEST_F(LevelRuntimeTest, AFreePriceShowsNeitherPriceNorCoinAndARestartedRideRunsFromTheCar) {
  StartRuntimeLevel();
  // A second Setup with price 0 replaces the car; the Step after it lets the old one be removed
  // before the children are counted.
  Finish().Setup(CurrentLevel().car, 0, Game().playerController.Get());
  Step();
  EXPECT_FALSE(Finish().priceText->GetGameObject().ActiveSelf());
  EXPECT_FALSE(Finish().coinImage->ActiveSelf());
  EXPECT_EQ(Finish().carParent->GetTransform().ChildCount(), 1u) << "the old car went";
  int rides = 0;
  Finish().onRideComplete.AddListener([&] { ++rides; });
  Finish().AnimateCarRide();
  Advance(1.0);
  Finish().AnimateCarRide();  // restarts from where the car is now
  Advance(1.0);
  // Two seconds after the first start that ride would be over, while the restarted one is only
  // halfway. It ends at about 3.0 seconds, inside the next advance to 3.1.
  EXPECT_EQ(rides, 0) << "the first ride was killed";
  Advance(1.1);
  EXPECT_EQ(rides, 1);
}

}  // namespace
