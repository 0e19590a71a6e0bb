// The pause menu in the shipped game: pausing stops the game's time (crowd, money, the level's
// clock) while the menu answers; Restart asks first; settings are kept; the map replays won towns.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/AutoPilot.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/Controllers/UIController.h"
#include "FinishView.h"
#include "Source/Feedback/GameFeedback.h"
#include "Source/Level.h"
#include "Source/PlayerOptions.h"
#include "Source/PlayerProfile.h"
#include "Source/UI/PauseMenu.h"
#include "Source/UI/WinScreenView.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptSource.h"
#include "engine/input/InputSettings.h"
#include "engine/loop/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

namespace {

using engine::Key;
using Source::Controllers::GameController;
using Source::UI::PauseMenu;
using Source::UI::PauseScreen;

/// The shipped scene on one town, at a phone's size.
class ShippedGame {
 public:
  // The order of the steps matters: the store goes in before anything reads a preference, and the
  // analytics before the scene can report a start. The constructor ends by playing one frame, so a
  // script added by a test counts its frames from the one after. If the scene fails to load, the
  // failure is recorded and no scene exists for Game() or Menu() to find.
  explicit ShippedGame(int level, bool autopilot = false,
                       std::unique_ptr<engine::PreferenceStore> store = nullptr)
      : engine(Options()) {
    engine.GetScreen().SetSize(390, 844);
    if (store) engine.SetPreferences(std::move(store));
    auto input = engine::InputSettings::LoadIfPresent(engine.Assets());
    EXPECT_TRUE(input.Ok());
    if (input.Ok()) engine.Input().SetSettings(input.Value());
    // A level already in the store wins over the argument, so a second game opened on the same
    // database goes on from what the first one left.
    if (!engine.Preferences().HasKey("GAME_LEVEL")) engine.Preferences().SetInt("GAME_LEVEL", level);
    engine.SetAnalytics(std::make_unique<engine::MemoryAnalytics>());
    // As the game starts: its sounds and their settings first, then the scene.
    EXPECT_EQ(Source::Feedback::GameFeedback::Of(engine).Start(engine), "");
    auto scene = engine.Assets().LoadTemplate("scenes/main.json");
    EXPECT_TRUE(scene.Ok()) << (scene.Ok() ? "" : scene.Error().ToString());
    if (!scene.Ok()) return;
    engine::GameObject& root = engine.Instantiate(*scene.Value());
    if (autopilot) root.AddComponent<Source::Controllers::AutoPilot>();
    engine.Step(test::kFrame);
  }
  // Static because the engine is built from it in the initializer list, before the constructor's
  // body runs. The fixed seed gives each run the same random numbers.
  static engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.seed = 7;
    options.assetsRoot = TRADESFOLK_ASSETS;
    return options;
  }
  // One call plays `frames` frames of test::kFrame each. Scripts count from 0, so reaching frame
  // 60 of a script just added takes Step(61).
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(test::kFrame);
  }
  GameController& Game() { return *GameController::Instance(engine); }
  PauseMenu& Menu() { return *engine.GetScene().FindFirst<PauseMenu>(); }
  PauseScreen Screen() { return Menu().State().Screen(); }
  /// Plays an input script from this frame on.
  engine::InputScriptSource& Play(const std::string& text) {
    std::string error;
    auto script = engine::InputScript::Parse(text, "test", error);
    EXPECT_TRUE(script) << error;
    // Each call adds one more source and leaves those added before in place, so a test can play
    // several scripts, each with its own frame 0.
    return engine.Input().AddSource<engine::InputScriptSource>(*script);
  }
  /// Taps the middle of a button through an input script, and plays the frame.
  void Tap(const engine::Button* button) {
    // A failed ASSERT returns from Tap only: the test goes on and fails again at its next check of
    // the screen.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsActiveAndEnabled()) << button->GetGameObject().Name() << " is not on screen";
    const engine::ScreenRect r = button->GetGameObject().GetComponent<engine::RectTransform>()->Rect();
    // The rectangle is read at the moment of the tap, so the button is hit wherever the layout has
    // put it: at x 100 and 80 wide, it is tapped at x 140.
    Play("0f tap " + std::to_string(r.x + 0.5f * r.width) + " " + std::to_string(r.y + 0.5f * r.height));
    Step(2);
  }
  // Lists each progression event so far as its status and text, for example "start Level 3
  // started". Completed towns are in it as well as started ones, and the start made while the game
  // was set up may be too, so tests compare the size before and after a step or look at the last
  // entry.
  std::vector<std::string> Started() {
    std::vector<std::string> out;
    // The cast holds because the constructor installed a MemoryAnalytics.
    auto& analytics = static_cast<engine::MemoryAnalytics&>(engine.Analytics());
    for (const auto& e : analytics.Events()) {
      if (e.kind == "progression") out.push_back(e.status + " " + e.text);
    }
    return out;
  }

  engine::Engine engine;
};

/// Where every crowd member stands and what it does: equal when the crowd has not moved at all.
std::vector<float> CrowdState(GameController& game) {
  // Five numbers for each member, one member after another, so three members give 15. The tests
  // compare whole vectors with exact equality; a member who joins or leaves changes the length and
  // counts as a difference too.
  std::vector<float> out;
  for (const auto& r : game.crowdController->GetCrowdPoints()) {
    out.insert(out.end(), {r._currentPosition.x, r._currentPosition.y, r._currentPosition.z, float(r.FollowState), r.Speed});
  }
  return out;
}

// The autopilot keeps the town busy, so a standing crowd and unchanged money are due to the pause,
// and the crowd has a reason to move again afterwards.
TEST(PauseMenuTest, EscapeAtFrame60StopsGameTimeTheCrowdAndMoneyFor600FramesThenTheGameGoesOn) {
  ShippedGame game(3, true);
  // Both presses are in one script. Step(61) plays frames 0 to 60, the loop of 599 plays 61 to
  // 659, and the single step after it plays 660.
  game.Play("60f key Escape\n660f key Escape\n");
  game.Step(61);
  ASSERT_EQ(game.Screen(), PauseScreen::MENU) << "Escape on frame 60 paused";
  EXPECT_EQ(game.engine.GetTime().TimeScale(), 0.0f);
  EXPECT_TRUE(game.Menu().ScreenObject(PauseScreen::MENU)->ActiveInHierarchy()) << "the menu shows";
  const double gameTime = game.engine.GetTime().GameTime();
  const double realTime = game.engine.GetTime().RealTime();
  const auto crowd = CrowdState(game.Game());
  const int money = game.Game().GetPlayerProfile()->Money();
  // Two empty crowds would compare equal and prove nothing.
  ASSERT_FALSE(crowd.empty());
  for (int frame = 0; frame < 599; ++frame) {
    game.Step();
    // Exact equality, not a tolerance: at a time scale of 0 a frame must add nothing at all, and
    // even a tiny drift would add up over a long pause.
    ASSERT_EQ(game.engine.GetTime().GameTime(), gameTime) << "paused frame " << frame;
  }
  EXPECT_EQ(CrowdState(game.Game()), crowd) << "no crowd member moved";
  EXPECT_EQ(game.Game().GetPlayerProfile()->Money(), money);
  EXPECT_NEAR(game.engine.GetTime().RealTime() - realTime, 599.0 / 60.0, 1e-3) << "real time went on";

  game.Step();  // frame 660: Escape again, now the menu's Back
  EXPECT_EQ(game.Screen(), PauseScreen::PLAYING);
  EXPECT_EQ(game.engine.GetTime().TimeScale(), 1.0f);
  EXPECT_FALSE(game.Menu().ScreenObject(PauseScreen::MENU)->ActiveInHierarchy());
  game.Step(120);
  // The tolerance of 0.02 s is a little more than one frame (1/60 s, about 0.0167), so the frame
  // of the second Escape may count as game time or not.
  EXPECT_NEAR(game.engine.GetTime().GameTime() - gameTime, 121.0 / 60.0, 0.02) << "game time runs again";
  EXPECT_NE(CrowdState(game.Game()), crowd) << "the crowd walks again";
}

// The town's instance tells the two answers apart: "No" must leave the same object in place, "Yes"
// must put another there while the stored level stays 3.
TEST(PauseMenuTest, RestartAsksFirstNoKeepsTheTownAndYesStartsItAgain) {
  ShippedGame game(3, true);
  game.Step(120);
  game.Tap(game.Menu().pauseButton.Get());
  ASSERT_EQ(game.Screen(), PauseScreen::MENU) << "the HUD's pause button";
  const Source::Level* town = game.Game()._currentLevelObject.Get();
  const int money = game.Game().GetPlayerProfile()->Money();

  game.Tap(game.Menu().ButtonLabelled(PauseScreen::MENU, "Restart"));
  ASSERT_EQ(game.Screen(), PauseScreen::CONFIRM_RESTART);
  // Takes the first Text found under the screen, so the question has to come before any button's
  // label in the hierarchy.
  auto* question = game.Menu().ScreenObject(PauseScreen::CONFIRM_RESTART)->GetComponentInChildren<engine::Text>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->text, "Restart this town?");
  game.Tap(game.Menu().ButtonLabelled(PauseScreen::CONFIRM_RESTART, "No"));
  EXPECT_EQ(game.Screen(), PauseScreen::MENU);
  EXPECT_EQ(game.Game()._currentLevelObject.Get(), town) << "no: the same town goes on";
  EXPECT_EQ(game.Game().GetPlayerProfile()->Money(), money);

  game.Tap(game.Menu().ButtonLabelled(PauseScreen::MENU, "Restart"));
  // Counted after Restart was tapped and before Yes, so the one new start checked below can come
  // only from the confirmation.
  const auto before = game.Started().size();
  game.Tap(game.Menu().ButtonLabelled(PauseScreen::CONFIRM_RESTART, "Yes"));
  EXPECT_EQ(game.Screen(), PauseScreen::PLAYING);
  EXPECT_EQ(game.engine.GetTime().TimeScale(), 1.0f);
  EXPECT_NE(game.Game()._currentLevelObject.Get(), town) << "a new instance of the town";
  EXPECT_EQ(game.Game().GetPlayerProfile()->GameLevel(), 3) << "the stored level stays";
  const auto started = game.Started();
  // Exactly one more event: a restart reported twice would fail here, and so would one not
  // reported at all.
  ASSERT_EQ(started.size(), before + 1);
  EXPECT_EQ(started.back(), "start Level 3 started");
}

TEST(PauseMenuTest, TheKeyboardMovesTheFocusSelectsWithEnterAndGoesBackWithEscape) {
  ShippedGame game(3);
  // The steps below follow this script: 1 frame plays the Escape that pauses, 4 more play the
  // three Downs, 1 plays Enter, then 2 and 2 play the two Escapes. Changing a frame number here
  // means changing the matching Step.
  game.Play("0f key Escape\n2f key Down\n3f key Down\n4f key Down\n5f key Enter\n7f key Escape\n9f key Escape\n");
  game.Step(1);
  EXPECT_EQ(game.Screen(), PauseScreen::MENU);
  game.Step(4);
  auto* focus = game.Menu().ScreenObject(PauseScreen::MENU)->GetComponent<engine::FocusGroup>();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->FocusedIndex(), 2) << "the first Down shows the focus on Continue, two more reach Settings";
  EXPECT_TRUE(game.Menu().ButtonLabelled(PauseScreen::MENU, "Settings")->IsFocused());
  game.Step(1);
  EXPECT_EQ(game.Screen(), PauseScreen::SETTINGS) << "Enter";
  game.Step(2);
  EXPECT_EQ(game.Screen(), PauseScreen::MENU) << "Escape goes back one screen";
  game.Step(2);
  EXPECT_EQ(game.Screen(), PauseScreen::PLAYING) << "and from the menu to the game";
}

// Losing the focus must pause just as Escape does, with no key pressed.
TEST(PauseMenuTest, TheWindowLosingFocusPausesAndAControllerClosesTheMenuWithB) {
  ShippedGame game(3);
  game.Play("30f unfocus\n");
  game.Step(31);
  EXPECT_EQ(game.Screen(), PauseScreen::MENU);
  EXPECT_EQ(game.engine.GetTime().TimeScale(), 0.0f);
  game.engine.Input().GetGamepad().SetConnected(true);
  // The pad's state is set directly instead of by a script. It must be connected and the button
  // down before the step, which then sees B as newly pressed.
  game.engine.Input().GetGamepad().SetDown(engine::GamepadButton::B, true);
  game.Step();
  EXPECT_EQ(game.Screen(), PauseScreen::PLAYING);
}

// The tutorial's cards stop the leader, not the game; pausing over one stops the game and leaves the
// card as it was when the game goes on.
TEST(PauseMenuTest, PausingOverATutorialCardKeepsTheCard) {
  ShippedGame game(0);
  auto& tutorial = *game.Game().tutorialController;
  // Waits at most 300 frames (5 s) for the card, so a tutorial that does not open fails the ASSERT
  // below instead of hanging the test.
  for (int i = 0; i < 300 && !tutorial.isEnabled; ++i) game.Step();
  ASSERT_TRUE(tutorial.isEnabled) << "the first town opens with its welcome card";
  const auto state = tutorial.state;
  // Step(10) plays frames 0 to 9, the pause and the push of the stick; Step(25) plays 10 to 34 and
  // so takes in the second Escape at 30.
  game.Play("0f key Escape\n2f stick 0 1\n30f key Escape\n");
  game.Step(10);
  EXPECT_EQ(game.Screen(), PauseScreen::MENU);
  EXPECT_EQ(tutorial.state, state) << "the stick does not walk the tutorial on while paused";
  game.Step(25);
  EXPECT_EQ(game.Screen(), PauseScreen::PLAYING);
  EXPECT_TRUE(tutorial.isEnabled);
}

// The first town keeps its HUD hidden through the tutorial's first steps, but not the pause button:
// a new player can pause from the welcome card on. The win screen takes the button away with the HUD.
TEST(PauseMenuTest, ThePauseButtonWorksWhileTheTutorialHidesTheHudAndGoesWithTheWinScreen) {
  ShippedGame game(0);
  auto& tutorial = *game.Game().tutorialController;
  for (int i = 0; i < 300 && !tutorial.isEnabled; ++i) game.Step();
  ASSERT_TRUE(tutorial.isEnabled) << "the first town opens with its welcome card";
  game.Step(3);
  auto* ui = game.Game().uiController.Get();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->gameCanvas);
  // This is what gives the test its point: the HUD's canvas is off, and the pause button must
  // still take the tap below.
  EXPECT_FALSE(ui->gameCanvas->Enabled()) << "the HUD waits for the tutorial";
  const engine::Button* pause = game.Menu().pauseButton.Get();
  game.Tap(pause);
  EXPECT_EQ(game.Screen(), PauseScreen::MENU);
  game.Menu().Press(Source::UI::PauseInput::CONTINUE);
  ASSERT_EQ(game.Screen(), PauseScreen::PLAYING);

  // Called directly, without playing the town to its win; only what the screen does to the pause
  // button matters here.
  ui->ShowWinScreen(100, 1);
  game.Step(2);
  const engine::ScreenRect r = pause->GetGameObject().GetComponent<engine::RectTransform>()->Rect();
  // Not Tap(), which insists that the button is active: here the finger goes down where the button
  // stood, and nothing may happen.
  game.Play("0f tap " + std::to_string(r.x + 0.5f * r.width) + " " + std::to_string(r.y + 0.5f * r.height));
  game.Step(2);
  EXPECT_EQ(game.Screen(), PauseScreen::PLAYING) << "no pause button on the win screen";
}

// The car's ride is a tween on game time: paused halfway, the car stands where it is and the ride
// ends only after the rest of its 2 s once the game goes on.
TEST(PauseMenuTest, PausedDuringTheCarRideTheCarWaitsAndTheRideEndsAfterContinue) {
  ShippedGame game(2);
  auto* finish = game.engine.GetScene().FindFirst<FinishView>();
  ASSERT_NE(finish, nullptr);
  int rides = 0;
  finish->onRideComplete.AddListener([&rides] { ++rides; });
  finish->Ride();
  // The leader first has to walk to the car, so the ride starts some frames after Ride(). 1200
  // frames allow 20 s for it.
  for (int i = 0; i < 1200 && !finish->animationSequence.IsPlaying(); ++i) game.Step();
  ASSERT_TRUE(finish->animationSequence.IsPlaying()) << "the leader reached the car and it drives off";
  game.Step(30);  // half a second of the 2 s ride
  ASSERT_TRUE(finish->_car);
  game.Menu().Press(Source::UI::PauseInput::PAUSE);
  ASSERT_EQ(game.Screen(), PauseScreen::MENU);
  // Read with no frame in between, so the car may not move even on the first paused frame.
  const engine::Vec3 parked = finish->_car->GetTransform().Position();
  // 5 s, far more than the 1.5 s the ride still needs: a tween running on real time would finish
  // here and raise `rides` to 1.
  game.Step(300);
  EXPECT_EQ(finish->_car->GetTransform().Position(), parked) << "the car waits while paused";
  EXPECT_EQ(rides, 0);

  game.Menu().Press(Source::UI::PauseInput::CONTINUE);
  ASSERT_EQ(game.Screen(), PauseScreen::PLAYING);
  int frames = 0;
  // The limit of 600 frames ends the loop if the ride never completes; the check of `rides` then
  // fails.
  while (rides == 0 && frames < 600) {
    game.Step();
    ++frames;
  }
  EXPECT_EQ(rides, 1);
  // 1.5 s of the ride were left: 90 frames, give or take the frame it started on.
  EXPECT_GE(frames, 88);
  EXPECT_LE(frames, 92);
}

TEST(PauseMenuTest, ASettingIsStoredAndFlushedOnceAppliedAtOnceAndReadAtTheNextStart) {
  // Declared outside the inner block so that the database file outlives the first game. The block
  // closes that game, and with it its store, before the second one opens the same file.
  test::TempDir dir;
  {
    ShippedGame game(3, false, engine::SqlitePreferenceStore::Open(dir / "prefs.db"));
    game.Menu().Press(Source::UI::PauseInput::PAUSE);
    game.Menu().Press(Source::UI::PauseInput::SETTINGS);
    game.Step();
    engine::Button* side = game.Menu().ButtonLabelled(PauseScreen::SETTINGS, "Joystick: Either side");
    game.Tap(side);
    // The same button under its new label: a tap changes the text in place, and the old label no
    // longer finds it.
    EXPECT_EQ(game.Menu().ButtonLabelled(PauseScreen::SETTINGS, "Joystick: Left thumb"), side);
    EXPECT_EQ(game.engine.Input().Settings().joystickAreaRight, 0.5f) << "the left half of the screen";
    game.Tap(game.Menu().ButtonLabelled(PauseScreen::SETTINGS, "Shadows: On"));
    EXPECT_FALSE(game.engine.Settings().shadowsEnabled);
    game.Tap(game.Menu().ButtonLabelled(PauseScreen::SETTINGS, "Quality: High"));
    EXPECT_FALSE(game.engine.Settings().highQuality);
    EXPECT_NE(game.Menu().ButtonLabelled(PauseScreen::SETTINGS, "Quality: Low"), nullptr);
    game.Tap(game.Menu().ButtonLabelled(PauseScreen::SETTINGS, "Music: On"));
    EXPECT_NE(game.Menu().ButtonLabelled(PauseScreen::SETTINGS, "Music: Off"), nullptr);
    // The default of -1 is no value these options are given here, so a key that was not written
    // fails the check instead of passing for 0.
    EXPECT_EQ(game.engine.Preferences().GetInt("MUSIC_ON", -1), 0);
    EXPECT_EQ(game.engine.Preferences().GetInt("JOYSTICK_SIDE", -1), 1);
    EXPECT_EQ(game.engine.Preferences().GetInt("SHADOWS_ON", -1), 0);
  }
  ShippedGame again(3, false, engine::SqlitePreferenceStore::Open(dir / "prefs.db"));
  again.Step();
  // The constructor loads the input settings from the assets again before it creates the scene;
  // the stored choice must still win over them.
  EXPECT_EQ(again.engine.Input().Settings().joystickAreaRight, 0.5f);
  EXPECT_FALSE(again.engine.Settings().shadowsEnabled);
  EXPECT_FALSE(again.engine.Settings().highQuality);
}

TEST(PauseMenuTest, EachSettingChangeWritesAndFlushesOnce) {
  engine::MemoryPreferenceStore store;
  Source::PlayerOptions options = Source::PlayerOptions::Load(store);
  using Option = Source::PlayerOptions::Option;
  for (Option o : {Option::JOYSTICK_SIDE, Option::JOYSTICK_SIZE, Option::SHADOWS_ON, Option::QUALITY}) {
    // Taken anew for each option, so a second flush is blamed on the option that caused it.
    const int before = store.FlushCount();
    options.Set(o, 0);
    EXPECT_EQ(store.FlushCount(), before + 1) << Source::PlayerOptions::InfoOf(o).key;
    EXPECT_EQ(store.GetInt(Source::PlayerOptions::InfoOf(o).key, -1), 0);
  }
  const int before = store.FlushCount();
  // A refused value must leave no trace: nothing is flushed, and the 0 set in the loop above is
  // still there.
  options.Set(Option::JOYSTICK_SIZE, 3);
  EXPECT_EQ(store.FlushCount(), before) << "a value outside the option's is refused";
  EXPECT_EQ(options.Get(Option::JOYSTICK_SIZE), 0);
}

TEST(PauseMenuTest, TheMapShowsWonTownsTheCurrentOneAndLockedOnesAndReplaysAWonTown) {
  ShippedGame game(3);
  game.Menu().Press(Source::UI::PauseInput::PAUSE);
  game.Menu().Press(Source::UI::PauseInput::MAP);
  game.Step();
  // In the order of the levels, so an index here is a level number: Millbrook is level 1,
  // Stonebridge level 3.
  const std::vector<std::string> names = {"Green Hollow", "Millbrook",  "Riverside",  "Stonebridge",
                                          "Hilltop",      "Two Rivers", "Meadowgate", "Grand Harbor"};
  for (size_t i = 0; i < names.size(); ++i) {
    engine::Button* town = game.Menu().ButtonLabelled(PauseScreen::MAP, names[i]);
    ASSERT_NE(town, nullptr) << names[i];
    // With GAME_LEVEL at 3, towns 0 to 2 are won and 3 is the current one; 4 to 7 are locked but
    // still show their names.
    EXPECT_EQ(town->interactable, i <= 3) << names[i] << ": won towns and the current one open, later ones locked";
  }
  const auto before = game.Started().size();
  game.Tap(game.Menu().ButtonLabelled(PauseScreen::MAP, "Millbrook"));
  EXPECT_EQ(game.Screen(), PauseScreen::PLAYING);
  EXPECT_EQ(game.Game()._currentLevelObject->levelName, "Millbrook");
  EXPECT_EQ(game.Game().GetPlayerProfile()->GameLevel(), 3) << "the stored level does not move back";
  ASSERT_EQ(game.Started().size(), before + 1);
  EXPECT_EQ(game.Started().back(), "start Level 1 started") << "analytics names the town played";

  // Its win: the reward screen, whose continue button comes back to the map and the stored town.
  game.Game().Win();
  game.Step();
  EXPECT_EQ(game.Started().back(), "complete Level 1 completed");
  auto* win = game.engine.GetScene().FindFirst<Source::UI::WinScreenView>();
  ASSERT_NE(win, nullptr);
  // Clicked directly instead of tapped, so the test does not depend on where the win screen has
  // put its button by now.
  win->continueButton->Click();
  game.Step();
  EXPECT_EQ(game.Screen(), PauseScreen::MAP);
  // The stored town, level 3, is already back in place behind the map, and the replay is over
  // before the player picks anything.
  EXPECT_EQ(game.Game()._currentLevelObject->levelName, "Stonebridge");
  EXPECT_EQ(game.Game().GetPlayerProfile()->GameLevel(), 3);
  EXPECT_FALSE(game.Game().IsReplaying());
}

// The map reads the towns not played yet when it first shows them: one whose file is broken is
// named in the log and shown by its place in the list, and cannot be picked.
TEST(PauseMenuTest, ATownWhoseFileIsBrokenIsMarkedOnTheMapAndCannotBePicked) {
  ShippedGame game(3);
  test::TempDir other;
  std::filesystem::create_directories(other / "levels");
  // The JSON breaks off inside its array, so it cannot be parsed. The temporary stream closes at
  // the end of the statement, which puts the text on disk before the map reads it.
  std::ofstream(other / "levels/broken.json") << R"({"name": "Broken", "components": [)";
  engine::AssetDatabase database(other.Path());
  // Null shows that the reference has not been loaded yet, so swapping it on the next line comes
  // early enough.
  ASSERT_EQ(game.Game().gameSettings->levelsList[1].Get(), nullptr) << "a won town is not read before the map";
  game.Game().gameSettings->levelsList[1] = engine::LazyTemplateRef<Source::Level>("levels/broken.json", database);
  // Has to exist before the map opens, because the error is logged while the map reads its towns.
  test::LogCapture log;
  game.Menu().Press(Source::UI::PauseInput::PAUSE);
  game.Menu().Press(Source::UI::PauseInput::MAP);
  game.Step();
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, "PauseMenu: town 2 cannot be opened: levels/broken.json: "));
  // Names count from 1 and the list from 0, so the entry replaced at index 1 is "Town 2".
  engine::Button* broken = game.Menu().ButtonLabelled(PauseScreen::MAP, "Town 2");
  ASSERT_NE(broken, nullptr);
  EXPECT_FALSE(broken->interactable);
  // One broken file must not take the rest with it: towns before and after it in the list keep
  // their names.
  for (const char* name : {"Green Hollow", "Riverside", "Stonebridge", "Grand Harbor"}) {
    EXPECT_NE(game.Menu().ButtonLabelled(PauseScreen::MAP, name), nullptr) << name;
  }
  EXPECT_TRUE(game.Menu().ButtonLabelled(PauseScreen::MAP, "Riverside")->interactable);
}

// Replaying a town, the map's current town takes the player back to it, and only there.
TEST(PauseMenuTest, TheCurrentTownOnTheMapEndsAReplay) {
  ShippedGame game(3);
  game.Menu().Press(Source::UI::PauseInput::PAUSE);
  game.Menu().Press(Source::UI::PauseInput::MAP);
  game.Step();
  game.Tap(game.Menu().ButtonLabelled(PauseScreen::MAP, "Green Hollow"));
  // Without a replay under way, the tap on the current town below would not show that it ends one.
  ASSERT_TRUE(game.Game().IsReplaying());
  game.Menu().Press(Source::UI::PauseInput::PAUSE);
  game.Menu().Press(Source::UI::PauseInput::MAP);
  game.Step();
  game.Tap(game.Menu().ButtonLabelled(PauseScreen::MAP, "Stonebridge"));
  EXPECT_EQ(game.Screen(), PauseScreen::PLAYING);
  EXPECT_FALSE(game.Game().IsReplaying());
  EXPECT_EQ(game.Game()._currentLevelObject->levelName, "Stonebridge");
  // Coming back counts as a new start of level 3, reported like any other.
  EXPECT_EQ(game.Started().back(), "start Level 3 started");
}

}  // namespace
