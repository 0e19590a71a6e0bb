/*
 * Drives the game from start through restart, level change, win and tutorial, and checks the
 * analytics events, profile values and screen texts left behind. A test that needs a certain level
 * stores its number in the preferences before StartGame, because the start reads it. It then calls
 * the controllers directly and uses Step or Advance where an effect appears in a later frame.
 * Stored levels count from 0, so 3 is "Village 4"; levels 0, 1 and 3 start with 100, 200 and 400
 * money. Tutorial tests walk through states in sequence, so each call relies on the state reached
 * before it.
 */
#include <gtest/gtest.h>

#include "FinishView.h"
#include "GameFixture.h"
#include "Source/UI/TaskView.h"
#include "Source/UI/WinScreenView.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <algorithm>
#include <limits>

namespace {

using Source::Controllers::ETutorialState;
using Strings = std::vector<std::string>;

class GameFlowTest : public test::GameFixture {};

TEST_F(GameFlowTest, AFreshStartLoadsTheDefaultProfileAndStartsTheFirstLevel) {
  StartGame();
  // The whole list is compared, so order and absence of extra events both count. Money is reported
  // twice: 250 comes from the default profile, then 100 replaces it when level 0 sets its starting
  // amount.
  EXPECT_EQ(EventTexts(),
            (Strings{"Money balance changed.=250", "Game level changed.=0", "Tutorial state changed. New State=WELCOME",
                     "Money balance changed.=100", "start Level 0 started"}));
  EXPECT_EQ(Profile().Money(), 100) << "every level starts with its own money";
  EXPECT_EQ(Profile().Nickname(), "Player1");
  EXPECT_EQ(Profile().CountryID(), 1);
  auto& prefs = engine.Preferences();
  for (const char* key : {"PLAYER_MONEY", "PLAYER_NICKNAME", "GAME_LEVEL", "COUNTRY_ID"})
    EXPECT_TRUE(prefs.HasKey(key)) << key;
  EXPECT_EQ(CurrentLevel().levelName, "Village 1");
  EXPECT_EQ(Game().uiController->levelNameText->text, "Village 1");
  EXPECT_TRUE(Game().uiController->gameCanvas->Enabled());
  EXPECT_TRUE(Game().playerController->canMove);
  EXPECT_EQ(Game().playerController->GetPlayerPosition(), engine::Vec3(0, 0, -5));
  // ASSERT rather than EXPECT here, because the following lines dereference the list and index
  // into it; a null or short list has to end the test first.
  ASSERT_TRUE(Game().uiController->displayedTasks);
  ASSERT_EQ(Game().uiController->displayedTasks->size(), 2u);
  EXPECT_EQ((*Game().uiController->displayedTasks)[0]->textObj->text, "- Build the house");
  // Application parameters.
  EXPECT_EQ(engine.Settings().vSyncCount, 0);
  EXPECT_FALSE(engine.Settings().multiTouchEnabled);
  EXPECT_EQ(engine.GetScreen().SleepTimeout(), engine::Screen::kNeverSleep);
  EXPECT_EQ(engine.Settings().targetFrameRate, 60);
}

// Level 3 is used so that a restart falling back to the first level would show up in both the
// stored level and the money, 400 instead of 100.
TEST_F(GameFlowTest, RestartKeepsTheStoredLevelResetsMoneyAndReportsWelcome) {
  engine.Preferences().SetInt("GAME_LEVEL", 3);
  StartGame();
  Profile().SetMoney(999);
  // Clearing after SetMoney(999) keeps the start-up events and that balance change out of the
  // list, leaving what the restart itself reports.
  Analytics().Clear();
  Game().rstButton->Click();
  Step();
  EXPECT_EQ(Profile().GameLevel(), 3);
  EXPECT_EQ(Profile().Money(), 400);
  EXPECT_EQ(EventTexts(), (Strings{"Tutorial state changed. New State=WELCOME", "Money balance changed.=400",
                                   "start Level 3 started"}));
  EXPECT_EQ(Scene().FindAll<Source::Level>().size(), 1u) << "the old level is gone";
  // The WELCOME state is reported on level 3 too, yet the tutorial stays hidden there, so the
  // event alone does not mean that it is on screen.
  EXPECT_FALSE(Tutorial().isEnabled);
}

TEST_F(GameFlowTest, NextLevelAdvancesAndTheLastLevelReplaysItself) {
  engine.Preferences().SetInt("GAME_LEVEL", 2);
  StartGame();
  Game().NextLevel();
  Step();
  EXPECT_EQ(Profile().GameLevel(), 3);
  EXPECT_EQ(CurrentLevel().levelName, "Village 4");
  Analytics().Clear();
  // Already at index 3 of four levels, so the index stays 3 and the level is loaded afresh. The
  // level change is still reported even though the number is the same, and money goes back to 400.
  Game().NextLevel();
  Step();
  EXPECT_EQ(Profile().GameLevel(), 3) << "count - 1 after the last level";
  EXPECT_EQ(CurrentLevel().levelName, "Village 4");
  EXPECT_EQ(EventTexts(), (Strings{"Game level changed.=3", "Money balance changed.=400", "start Level 3 started"}));
  EXPECT_EQ(Scene().FindAll<Source::Level>().size(), 1u);
}

// The event uses the stored index 1 while the screen shows it counted from 1, as "LEVEL 2". The
// balance stays at the level's starting 200 despite the 100$ shown, and the stored level stays 1,
// since moving on is the job of NextLevel.
TEST_F(GameFlowTest, WinReportsTheLevelAndShowsTheRewardWithoutPayingIt) {
  engine.Preferences().SetInt("GAME_LEVEL", 1);
  StartGame();
  Analytics().Clear();
  Game().Win();
  EXPECT_EQ(EventTexts(), (Strings{"complete Level 1 completed"}));
  auto screens = Scene().FindAll<Source::UI::WinScreenView>();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0]->rewardText->text, "100$");
  EXPECT_EQ(screens[0]->levelText->text, "LEVEL 2");
  EXPECT_FALSE(Game().uiController->gameCanvas->Enabled());
  EXPECT_EQ(Profile().Money(), 200);
  EXPECT_EQ(Profile().GameLevel(), 1);
}

TEST_F(GameFlowTest, ASecondGameControllerDestroysItsOwnObject) {
  StartGame();
  GameController* first = &Game();
  auto& second = Spawn("second");
  // The Ref can still be asked whether the object is alive after the step has destroyed it, which
  // the plain reference `second` could not.
  engine::Ref<engine::GameObject> secondRef(second);
  second.AddComponent<GameController>();
  Step();
  EXPECT_FALSE(secondRef.Alive());
  EXPECT_EQ(GameController::Instance(engine), first);
}

TEST_F(GameFlowTest, TheCrowdCounterReadsShownWorkersOverTheLimitEveryFixedStep) {
  StartGame();
  auto& crowd = *Game().crowdController;
  // The limit is set to the number of records placed below, so the crowd has no shortfall to top
  // up and the counter reflects exactly these 20: 12 in FreeRide are counted, 8 Disabled are not,
  // giving "12/20".
  crowd.crowdLimit = 20;
  std::vector<Source::Structs_and_enums::PointTransformData> points(20);
  for (size_t i = 0; i < 20; ++i) {
    points[i].FollowState =
        i < 12 ? Source::Structs_and_enums::EFollowState::FreeRide : Source::Structs_and_enums::EFollowState::Disabled;
  }
  crowd.SetCrowdPoints(points);
  Step(1, 0.02f);
  EXPECT_EQ(Game().uiController->crowdCountText->text, "12/20");
}

TEST_F(GameFlowTest, TheCrowdStartsFromTheSpawnDescriptionsAndIsToppedUpToItsLimit) {
  StartGame();
  auto& crowd = *Game().crowdController;
  EXPECT_EQ(crowd._crowdPoints.size(), 5u);
  EXPECT_EQ(crowd.crowdLimit, 5);
  // Raising the limit from 5 to 8 leaves a shortfall of 3, which the next fixed step fills with
  // new records. They count toward the size but not toward the shown workers, hence "5/8".
  Game().AddCrowdLimit(3);
  Step(1, 0.02f);
  EXPECT_EQ(crowd._crowdPoints.size(), 8u);
  EXPECT_EQ(Game().uiController->crowdCountText->text, "5/8") << "top-up workers wait hidden";
}

TEST_F(GameFlowTest, TheFirstLevelsTutorialFollowsTheLeader) {
  StartGame();
  ASSERT_EQ(Tutorial().state, ETutorialState::WELCOME);
  EXPECT_FALSE(Tutorial().isEnabled) << "a modal step shows after its delay";
  // Advances just past the delay of the modal step, so the welcome becomes visible before the
  // leader moves.
  Advance(1.1);
  EXPECT_TRUE(Tutorial().isEnabled);

  Game().UserStartedMove();
  EXPECT_EQ(Tutorial().state, ETutorialState::MOVE_HERE);
  EXPECT_EQ(Tutorial().objectToPoint.Get(), CurrentLevel().buildings[0].buildersTypePickerAnchor.Get());
  EXPECT_TRUE(Tutorial().isEnabled) << "a step that is not modal shows at once";
  Game().UserStartedMove();
  EXPECT_EQ(Tutorial().state, ETutorialState::MOVE_HERE) << "only the first move counts";

  Game().ChangePlayerPickupType(Source::Enums::EWorkerTypes::BUILDER);
  EXPECT_EQ(Tutorial().state, ETutorialState::FIND_BUILDERS);
  // There is no single place to point at while looking for builders, so the arrow's target is
  // cleared rather than left on the picker anchor of the previous step.
  EXPECT_FALSE(Tutorial().objectToPoint.IsSet());
  EXPECT_EQ(Game().GetPlayerPickupType(), Source::Enums::EWorkerTypes::BUILDER);

  // Bound by reference so that the write below changes the crowd's own record; a copy would leave
  // the tutorial without a follower to notice.
  auto& points = Game().GetCrowdPoints();
  points[0].FollowState = Source::Structs_and_enums::EFollowState::FollowPlayer;  // a builder follows
  Step(1, 0.02f);
  EXPECT_EQ(Tutorial().state, ETutorialState::BRING_BUILDERS);
  EXPECT_EQ(Tutorial().objectToPoint.Get(), CurrentLevel().buildings[0].building.Get());
  // The state changes in the previous step and the HUD is checked one step later, after the
  // tutorial has had a frame in its new state.
  Step(1, 0.02f);
  EXPECT_FALSE(Game().uiController->gameCanvas->Enabled()) << "no HUD while bringing builders";

  // The house's final stage stands: the level reports it in its next fixed step.
  auto* house = CurrentLevel().buildings[0].building->GetComponent<Source::Building>();
  house->isCompletedBuildingForm = true;
  Step(1, 0.02f);
  EXPECT_EQ(Tutorial().state, ETutorialState::BUILD_MORE_HOUSES);
  Advance(1.1);
  Step(1, 0.02f);
  EXPECT_TRUE(Game().uiController->gameCanvas->Enabled()) << "the HUD is back for building more houses";

  Game().TasksComplete();
  EXPECT_EQ(Tutorial().state, ETutorialState::HAVE_MONEY_TO_MOVE);
  EXPECT_EQ(Tutorial().objectToPoint.Get(), &CurrentLevel().finishView->GetGameObject());
}

TEST_F(GameFlowTest, TheTutorialsArrowFollowsTheHouseToItsNextStage) {
  StartGame();
  Advance(1.1);
  Game().UserStartedMove();
  Game().ChangePlayerPickupType(Source::Enums::EWorkerTypes::BUILDER);
  Game().GetCrowdPoints()[0].FollowState = Source::Structs_and_enums::EFollowState::FollowPlayer;
  Step(1, 0.02f);
  ASSERT_EQ(Tutorial().state, ETutorialState::BRING_BUILDERS);

  // The first stage finished by its builders: the house is replaced by its next stage, a new object.
  auto* firstStage = CurrentLevel().buildings[0].building->GetComponent<Source::Building>();
  auto nextStage = engine.Assets().LoadTemplate("game/templates/stage_b.json");
  ASSERT_TRUE(nextStage.Ok()) << nextStage.Error().ToString();
  firstStage->_nextLevelBuilding = engine::TemplateRef<Source::Building>(nextStage.Value());
  // Filling each need to its target makes WorkersCheck treat the stage as fully staffed, which
  // starts the swap to the template set just above. The template must therefore be assigned before
  // this point.
  for (auto& need : firstStage->_workers) need.SetCurrentCount(need.TargetCount());
  firstStage->WorkersCheck();
  Step(2, 0.02f);
  ASSERT_FALSE(CurrentLevel().buildings[0].building.Alive()) << "the first stage made way for the next";
  EXPECT_EQ(Tutorial().state, ETutorialState::BRING_BUILDERS);
  // The stage took the builders and the leader's trade; once it is a builder with followers again,
  // the arrow is back on the house.
  Game().ChangePlayerPickupType(Source::Enums::EWorkerTypes::BUILDER);
  Game().GetCrowdPoints()[0].FollowState = Source::Structs_and_enums::EFollowState::FollowPlayer;
  Step(1, 0.02f);
  ASSERT_TRUE(Tutorial().objectToPoint.Alive()) << "the arrow lost the house with its first stage";
  auto* house = Tutorial().objectToPoint->GetComponent<Source::Building>();
  ASSERT_NE(house, nullptr);
  // The level's own reference still names the destroyed first stage, so object identity cannot be
  // compared. The building ID carries over between stages and shows that the arrow found the same
  // house.
  EXPECT_EQ(house->GetID(), CurrentLevel().buildings[0].ID()) << "the house's next stage";
}

TEST_F(GameFlowTest, TheSecondLevelsTutorialReactsToTheFarmAndToCollectedMoney) {
  engine.Preferences().SetInt("GAME_LEVEL", 1);
  StartGame();
  auto* farm = CurrentLevel().buildings[0].building->GetComponent<Source::Building>();
  farm->isCompletedBuildingForm = true;
  // The form flag is set but the builders are not counted in yet, so this call gives the "almost"
  // state. The same call after the needs are filled gives the next one, so the two conditions are
  // told apart by the worker counts.
  Game().BuildingComplete(*farm);  // a final stage standing, not yet complete
  EXPECT_EQ(Tutorial().state, ETutorialState::FARM_ALMOST_COMPLETE);
  for (auto& need : farm->_workers) need.SetCurrentCount(need.TargetCount());  // every builder counted in
  farm->WorkersCheck();
  Game().BuildingComplete(*farm);
  EXPECT_EQ(Tutorial().state, ETutorialState::FARM_WILL_WORK);
  Tutorial().state = ETutorialState::GO_TO_THE_FARM;  // the player tapped on
  Game().BuildingComplete(*farm);
  EXPECT_EQ(Tutorial().state, ETutorialState::GO_TO_THE_FARM) << "shown once per building";

  // The overload with a position is the build money and leaves the tutorial alone; the one without
  // it counts as collected money and advances it. Both pay the balance, 200 + 50 + 12 = 262, and
  // both launch a flying text.
  Game().AddMoney(50, engine::Vec3(1, 0, 1));
  EXPECT_EQ(Tutorial().state, ETutorialState::GO_TO_THE_FARM) << "build money does not advance the tutorial";
  Game().AddMoney(12);
  EXPECT_EQ(Tutorial().state, ETutorialState::COLLECT_MONEY_TO_COMPLETE);
  EXPECT_EQ(Profile().Money(), 200 + 50 + 12);
  const auto flights = Flights();
  ASSERT_EQ(flights.size(), 2u);
  EXPECT_EQ(flights[0]->text->text, "+50$");
  EXPECT_EQ(flights[1]->text->text, "+12$");
}

TEST_F(GameFlowTest, AStoredLevelOutsideTheListIsReportedAndKept) {
  engine.Preferences().SetInt("GAME_LEVEL", 9);
  StartGame();
  EXPECT_EQ(CurrentLevel().levelName, "Village 4") << "the nearest level is played";
  EXPECT_EQ(Profile().GameLevel(), 9) << "the stored value is not overwritten";
}

TEST_F(GameFlowTest, ANegativeStoredLevelPlaysTheFirstLevelAsTheFirstLevel) {
  engine.Preferences().SetInt("GAME_LEVEL", -5);
  StartGame();
  const Strings events = EventTexts();
  EXPECT_EQ(events.back(), "start Level 0 started") << "the event names the level played, not the stored value";
  // Searched for anywhere in the list, because this test cares that the tutorial ran and not where
  // its event falls among the others.
  EXPECT_NE(std::find(events.begin(), events.end(), "Tutorial state changed. New State=WELCOME"), events.end())
      << "the first level's tutorial runs";
  EXPECT_EQ(Profile().GameLevel(), -5) << "the stored value is not overwritten";
}

// `stored` is clamped to 0..3 to choose the level played, and `afterWin` is what NextLevel then
// stores: the clamped index plus one, held at 3. For example -5 plays index 0 and stores 1, while
// 9 plays index 3 and stores 3.
struct StoredLevelCase {
  const char* name;
  int32_t stored;
  const char* played;  // the shipped test list has four levels, "Village 1" to "Village 4"
  int32_t afterWin;
};

class StoredLevelTest : public test::GameFixture, public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(StoredLevelTest, IsClampedToTheListWhenPlayedAndLeftAsItIsUntilTheNextLevelIsStored) {
  test::TempDir dir;
  {
    // The inner block ends this store's life before the engine opens the same file, and the
    // checked Flush makes sure the value is on disk by then.
    auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
    store->SetInt("GAME_LEVEL", GetParam().stored);
    ASSERT_TRUE(store->Flush());
  }
  engine.SetPreferences(engine::SqlitePreferenceStore::Open(dir / "prefs.db"));
  StartGame();
  EXPECT_EQ(CurrentLevel().levelName, GetParam().played);
  EXPECT_EQ(engine.Preferences().GetInt("GAME_LEVEL"), GetParam().stored) << "playing does not rewrite the level";
  Game().NextLevel();
  Step();
  engine.SetPreferences(std::make_unique<engine::MemoryPreferenceStore>());  // closes the file
  // Reading through a newly opened store shows that the new level reached the file and was not
  // just held in memory by the engine's store.
  EXPECT_EQ(engine::SqlitePreferenceStore::Open(dir / "prefs.db")->GetInt("GAME_LEVEL"), GetParam().afterWin);
}

// The int32 limits check that clamping comes before the plus one: adding to the largest value
// first would overflow. The lambda turns each case name into the test's suffix, so names must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredLevelTest,
    ::testing::Values(StoredLevelCase{"Largest", std::numeric_limits<int32_t>::max(), "Village 4", 3},
                      StoredLevelCase{"Smallest", std::numeric_limits<int32_t>::min(), "Village 1", 1},
                      StoredLevelCase{"Negative", -5, "Village 1", 1}, StoredLevelCase{"PastTheEnd", 9, "Village 4", 3},
                      StoredLevelCase{"InTheList", 1, "Village 2", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFlowTest, AStoredLevelOfTheWrongTypeIsWarnedOfAndPlayedAsTheFirstLevel) {
  // Created before StartGame so that it is already listening when the stored level is read and the
  // warning is logged.
  test::LogCapture log;
  engine.Preferences().SetString("GAME_LEVEL", "seven");
  StartGame();
  EXPECT_EQ(CurrentLevel().levelName, "Village 1");
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "'GAME_LEVEL' is not an integer"));
}

TEST_F(GameFlowTest, TasksTickAndTheFindCarHintFollowsThem) {
  StartGame();
  auto& tasks = *Game().uiController->displayedTasks;
  Step(1, 0.02f);
  EXPECT_FALSE(tasks[1]->_isCompleted);
  // The second task is met at 500 and not at 499, so the two balances pin its threshold from both
  // sides. Tasks are evaluated in the fixed step, which is why a step follows each change of
  // money.
  Profile().SetMoney(500);
  Step(1, 0.02f);
  EXPECT_TRUE(tasks[1]->_isCompleted);
  EXPECT_FALSE(Game().uiController->findCarText->ActiveSelf()) << "the house is not built yet";
  Profile().SetMoney(499);
  Step(1, 0.02f);
  EXPECT_FALSE(tasks[1]->_isCompleted) << "spending undoes an earn-money task";
}

}  // namespace
