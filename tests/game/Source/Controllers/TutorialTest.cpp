// The tutorial overlay on the fixture scene: when steps show, what they hold, what a tap does and
// where the arrow goes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FinishView.h"
#include "GameFixture.h"
#include "Source/Controllers/AutoPilot.h"
#include "Source/UI/WinScreenView.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Pointer.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Source::Controllers::ETutorialState;

// Both sizes feed the screen, the projection in ScreenPoint and the expected arrow places, so
// changing one moves them all together: the right margin expected below is 1080 - 64 = 1016.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// ActivePanels looks only at the states listed here, and the looping cases run only over them. A
// state missing from this list would have its panel and its behaviour go unchecked without a
// failure.
const ETutorialState kAllStates[] = {
    ETutorialState::WELCOME,
    ETutorialState::MOVE_HERE,
    ETutorialState::FIND_BUILDERS,
    ETutorialState::BRING_BUILDERS,
    ETutorialState::BUILD_MORE_HOUSES,
    ETutorialState::HAVE_MONEY_TO_MOVE,
    ETutorialState::FIND_A_TAXI,
    ETutorialState::FARM_ALMOST_COMPLETE,
    ETutorialState::FARM_WILL_WORK,
    ETutorialState::GO_TO_THE_FARM,
    ETutorialState::COLLECT_MONEY_TO_COMPLETE,
};

// Cases change the step through Enter, let time pass with Advance or Step, and read the overlay
// back through the small helpers. The state and the enabled flag change at once, but the scene
// objects follow on a later frame, which is why many checks come after a Step.
class TutorialTest : public test::GameFixture {
 protected:
  void SetUp() override {
    engine.GetScreen().SetSize(kWidth, kHeight);
    // The screen size is set before the game starts, so the first layout already uses it.
    StartGame();
    // Let the first level's welcome run out so that every case starts from a quiet overlay.
    Advance(6.5);
    // The flag and target are cleared by hand and a frame is run so that the overlay's objects
    // catch up. Events reported while the game started are dropped last, so a case counts only its
    // own.
    Tutorial().isEnabled = false;
    Tutorial().objectToPoint.Reset();
    Step();
    Analytics().Clear();
  }
  /// The game controller's way of changing step: hide, set the state and target, show.
  void Enter(ETutorialState s, engine::GameObject* target = nullptr) {
    // The flag is cleared first because a modal step turns it on only after its delay. Left true
    // from an earlier step, it would make the new one look shown at once.
    Tutorial().isEnabled = false;
    Tutorial().SetState(s);
    Tutorial().objectToPoint = engine::Ref<engine::GameObject>(target);
    Tutorial().Show(true);
  }
  /// A finger's tap at a screen point, routed through the input like a player's, then a frame.
  void TapAt(Vec2 point) {
    // Press and release are queued together, so the one frame that follows handles the whole tap.
    // A case that taps has therefore also moved on by one frame.
    engine.Input().Pointers().Push(engine::PointerEvent{engine::PointerPhase::Down, 1, point, false});
    engine.Input().Pointers().Push(engine::PointerEvent{engine::PointerPhase::Up, 1, point, false});
    Step();
  }
  /// A tap on the play area, clear of the fixture HUD's buttons.
  void TapPlayArea() { TapAt(Vec2(kWidth * 0.3f, kHeight * 0.7f)); }

  bool OverlayShown() { return Tutorial().tutorialParent->ActiveInHierarchy(); }
  bool CanMove() { return Game().playerController->canMove; }
  // Reads the background's own flag, not whether it is visible, so that it can be checked while
  // the overlay above it is hidden.
  bool BackgroundShown() { return Tutorial().bgButton->GetGameObject().ActiveSelf(); }
  bool HintsShown() {
    // Starts false when there are no hints, as an empty list would otherwise count as shown. One
    // inactive hint is enough to make the result false.
    bool all = !Tutorial().tapToContinueTexts.empty();
    for (auto& hint : Tutorial().tapToContinueTexts) all = all && hint->ActiveSelf();
    return all;
  }
  /// The states whose panel is active.
  std::vector<ETutorialState> ActivePanels() {
    // Comparing the result with a list of one state proves two things: that state's panel is on,
    // and the others are off. A missing panel fails the expectation but does not stop the loop, so
    // the pointer is tested again before use.
    std::vector<ETutorialState> active;
    for (ETutorialState s : kAllStates) {
      engine::GameObject* panel = Tutorial().PanelOf(s);
      EXPECT_NE(panel, nullptr) << engine::EnumName(s) << " has no panel";
      if (panel && panel->ActiveSelf()) active.push_back(s);
    }
    return active;
  }
  engine::GameObject& Arrow() { return Tutorial().arrowRectTransform->GetGameObject(); }
  engine::Camera& MainCamera() { return *engine::Camera::Main(engine); }
  Vec3 ScreenPoint(const Vec3& world) { return MainCamera().WorldToScreenPoint(world, kWidth, kHeight); }
  /// A target at `pixels` to the side of the screen's centre (negative: left), 20 m in front of the camera.
  engine::GameObject& TargetBeside(float pixels) {
    const engine::Transform& cam = MainCamera().GetTransform();
    const Vec3 centre = cam.Position() + cam.Rotation() * Vec3(0.0f, 0.0f, 20.0f);
    // Along the camera's own x axis at a fixed depth the projection is linear: measure a metre.
    const Vec3 side = cam.Rotation() * Vec3(1.0f, 0.0f, 0.0f);
    // Measuring one metre saves knowing the camera's field of view. If a metre covered 50 pixels,
    // a request for -10 would place the target 0.2 m to the left, still at the same depth.
    const float perMetre = ScreenPoint(centre + side).x - ScreenPoint(centre).x;
    engine::GameObject& target = Spawn("target");
    target.GetTransform().SetPosition(centre + side * (pixels / perMetre));
    return target;
  }
  float ArrowTurn() {
    // The turned x axis gives the angle directly: (1, 0) reads as 0 degrees, (0, 1) as 90 and (0,
    // -1) as -90.
    const Vec3 x = Arrow().GetTransform().LocalRotation() * Vec3(1.0f, 0.0f, 0.0f);
    return glm::degrees(std::atan2(x.y, x.x));
  }
};

TEST_F(TutorialTest, AModalStepShowsAfterASecondHoldsTheLeaderAndMayBeTappedOnAfterSix) {
  engine::GameObject* finish = &CurrentLevel().finishView->GetGameObject();
  Enter(ETutorialState::HAVE_MONEY_TO_MOVE, finish);
  // The two waits lie either side of the one second delay: 0.9 s finds nothing shown, and 1.1 s
  // finds the card up.
  Advance(0.9);
  EXPECT_FALSE(Tutorial().isEnabled);
  EXPECT_FALSE(OverlayShown());
  EXPECT_TRUE(CanMove()) << "nothing shows yet, so nothing holds the leader";

  Advance(0.2);
  EXPECT_TRUE(OverlayShown());
  EXPECT_EQ(ActivePanels(), std::vector<ETutorialState>{ETutorialState::HAVE_MONEY_TO_MOVE});
  EXPECT_TRUE(Arrow().ActiveInHierarchy()) << "the arrow shows the finish";
  EXPECT_FALSE(CanMove());
  EXPECT_TRUE(BackgroundShown());
  EXPECT_FALSE(HintsShown());
  TapPlayArea();
  EXPECT_EQ(Tutorial().state, ETutorialState::HAVE_MONEY_TO_MOVE) << "a tap before the hints show counts for nothing";

  // About 6.1 s after entering, just past the one second delay and the five seconds before the
  // hints.
  Advance(5.0);
  EXPECT_TRUE(HintsShown());
  EXPECT_TRUE(Tutorial().bgButton->interactable);
  // Entering and showing the step may have reported events, so they are dropped here and the empty
  // list at the end speaks only for the tap.
  Analytics().Clear();
  TapPlayArea();
  EXPECT_EQ(Tutorial().state, ETutorialState::FIND_A_TAXI);
  EXPECT_TRUE(Tutorial().isEnabled) << "the next step shows in its place";
  // The tap's frame changes the state. One more frame lets the panels, the background and the
  // leader's hold follow it before they are read.
  Step();
  EXPECT_EQ(ActivePanels(), std::vector<ETutorialState>{ETutorialState::FIND_A_TAXI});
  EXPECT_TRUE(CanMove());
  EXPECT_FALSE(BackgroundShown()) << "a step that is not modal leaves the play area to the joystick";
  EXPECT_TRUE(Arrow().ActiveInHierarchy()) << "the arrow stays on the finish";
  EXPECT_TRUE(Analytics().Events().empty()) << "the tap's own step change is not reported";
}

// Every case waits long enough for a modal card to accept a tap, so a step that ignores the tap
// does so by its kind and not because it is too early.
TEST_F(TutorialTest, ATapOnEachStepHidesItMovesOnOrDoesNothing) {
  struct Case {
    ETutorialState state;
    bool shownAfter;
    ETutorialState stateAfter;
  };
  // Three outcomes: hidden with the state kept, still shown with the state kept, or still shown
  // with the state moved on, as HAVE_MONEY_TO_MOVE goes to FIND_A_TAXI.
  const Case cases[] = {
      {ETutorialState::WELCOME, false, ETutorialState::WELCOME},
      {ETutorialState::MOVE_HERE, true, ETutorialState::MOVE_HERE},
      {ETutorialState::FIND_BUILDERS, true, ETutorialState::FIND_BUILDERS},
      {ETutorialState::BRING_BUILDERS, true, ETutorialState::BRING_BUILDERS},
      {ETutorialState::BUILD_MORE_HOUSES, false, ETutorialState::BUILD_MORE_HOUSES},
      {ETutorialState::HAVE_MONEY_TO_MOVE, true, ETutorialState::FIND_A_TAXI},
      {ETutorialState::FIND_A_TAXI, true, ETutorialState::FIND_A_TAXI},
      {ETutorialState::FARM_ALMOST_COMPLETE, false, ETutorialState::FARM_ALMOST_COMPLETE},
      {ETutorialState::FARM_WILL_WORK, true, ETutorialState::GO_TO_THE_FARM},
      {ETutorialState::GO_TO_THE_FARM, true, ETutorialState::GO_TO_THE_FARM},
      {ETutorialState::COLLECT_MONEY_TO_COMPLETE, false, ETutorialState::COLLECT_MONEY_TO_COMPLETE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.state));
    Enter(c.state);
    Advance(6.1);
    // Without this, a card that never appeared would pass as one hidden by the tap.
    ASSERT_TRUE(Tutorial().isEnabled);
    TapPlayArea();
    EXPECT_EQ(Tutorial().isEnabled, c.shownAfter);
    EXPECT_EQ(Tutorial().state, c.stateAfter);
    Step();
    EXPECT_EQ(OverlayShown(), c.shownAfter);
    // Holds for every row: the card is either gone or showing a step that does not hold the
    // leader.
    EXPECT_TRUE(CanMove());
  }
}

TEST_F(TutorialTest, AStepThatIsNotModalShowsAtOnceAndLeavesTheLeaderFree) {
  auto& stick = engine.Input().AddSource<engine::ScriptedInputSource>();
  Enter(ETutorialState::MOVE_HERE);
  EXPECT_TRUE(Tutorial().isEnabled);
  Step();
  EXPECT_TRUE(OverlayShown());
  EXPECT_EQ(ActivePanels(), std::vector<ETutorialState>{ETutorialState::MOVE_HERE});
  EXPECT_FALSE(BackgroundShown());
  const Vec3 before = GameController::PlayerPosition(engine);
  // The stick stays held for the rest of the case, so the modal part below tests the same push
  // without asking for it again.
  stick.Hold(Vec2(1.0f, 0.0f));
  Step(10);
  EXPECT_GT(glm::length(GameController::PlayerPosition(engine) - before), 0.1f)
      << "the leader walks with the step shown";

  // The same stick in a modal step once it shows: the leader stands.
  Enter(ETutorialState::BUILD_MORE_HOUSES);
  Advance(1.1);
  // Read only after the card is up, since the leader may still walk during the delay before it.
  const Vec3 held = GameController::PlayerPosition(engine);
  Step(10);
  EXPECT_LT(glm::length(GameController::PlayerPosition(engine) - held), 1e-4f) << "a modal step holds the leader";
}

TEST_F(TutorialTest, HidingHidesEveryStepAtOnce) {
  for (ETutorialState s : kAllStates) {
    SCOPED_TRACE(engine::EnumName(s));
    Enter(s);
    // Longer than the one second delay, so the modal steps are really on screen before they are
    // hidden.
    Advance(1.1);
    ASSERT_TRUE(OverlayShown());
    Tutorial().Show(false);
    EXPECT_FALSE(Tutorial().isEnabled);
    Step();
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(CanMove());
  }
}

TEST_F(TutorialTest, TheBackgroundAndThePanelsFollowTheStateEvenWhileHidden) {
  for (ETutorialState s : kAllStates) {
    SCOPED_TRACE(engine::EnumName(s));
    // Only the state is set and Show is not called, so the overlay stays hidden as SetUp left it
    // while its children are checked.
    Tutorial().SetState(s);
    Step();
    EXPECT_EQ(ActivePanels(), std::vector<ETutorialState>{s});
    EXPECT_EQ(BackgroundShown(), Source::Controllers::IsModal(s));
    EXPECT_FALSE(OverlayShown());
  }
}

TEST_F(TutorialTest, TheArrowHoversAboveAnOnScreenTargetUnturned) {
  engine::GameObject& target = TargetBeside(-10.0f);
  Enter(ETutorialState::MOVE_HERE, &target);
  // Over a whole bob (a period of pi seconds), sampled at uneven times.
  for (int frame = 0; frame < 200; frame += 7) {
    // The loop makes 29 passes of 7 frames, 203 in all. At 60 frames a second that is about 3.4 s,
    // more than one full bob.
    Step(7);
    const Vec3 p = ScreenPoint(target.GetTransform().Position());
    // The centre is 540, so the target should stand at 530. Stopping here keeps a moved camera
    // from being taken for an arrow fault.
    ASSERT_NEAR(p.x, kWidth * 0.5f - 10.0f, 0.5f) << "the target is where the test put it";
    const Vec3 arrow = Arrow().GetTransform().Position();
    EXPECT_NEAR(arrow.x, p.x, 0.01f);
    // The bounds allow a lift from 12 to 52 pixels, which is 32 with 20 either way.
    EXPECT_GE(arrow.y - p.y, 12.0f - 0.01f) << "frame " << frame;
    EXPECT_LE(arrow.y - p.y, 52.0f + 0.01f) << "frame " << frame;
    EXPECT_NEAR(ArrowTurn(), 0.0f, 0.01f);
  }
}

TEST_F(TutorialTest, AnArrowForAFarTargetKeepsToTheMarginTurnedTowardIt) {
  struct Case {
    const char* name;
    float pixels;
    float x;
    float turn;
  };
  // A target 5000 pixels right of the centre projects to 5540, far past the 1080 wide screen, so
  // the arrow stops 64 pixels inside the edge at 1016. The left case mirrors this and stops at 64.
  const Case cases[] = {
      {"far right", 5000.0f, kWidth - 64.0f, 90.0f},
      {"far left", -5000.0f, 64.0f, -90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& target = TargetBeside(c.pixels);
    Enter(ETutorialState::FIND_A_TAXI, &target);
    Step();
    const Vec3 arrow = Arrow().GetTransform().Position();
    EXPECT_NEAR(arrow.x, c.x, 0.01f);
    EXPECT_NEAR(arrow.y, ScreenPoint(target.GetTransform().Position()).y, 0.5f) << "not lifted: it does not bob";
    EXPECT_NEAR(ArrowTurn(), c.turn, 0.5f);
    Scene().Destroy(target);
  }
}

TEST_F(TutorialTest, WithoutATargetTheArrowIsHidden) {
  engine::GameObject& target = TargetBeside(0.0f);
  for (ETutorialState s : kAllStates) {
    SCOPED_TRACE(engine::EnumName(s));
    Enter(s, &target);
    Advance(1.1);
    EXPECT_TRUE(Arrow().ActiveSelf());
    // Only the target is taken away while the step stays shown, so the arrow's disappearance comes
    // from the missing target and not from hiding.
    Tutorial().objectToPoint.Reset();
    Step();
    EXPECT_FALSE(Arrow().ActiveSelf());
  }
  Enter(ETutorialState::MOVE_HERE, &target);
  Step();
  // Here the target is destroyed while the tutorial still refers to it. Two frames are allowed for
  // the arrow to go, against one after a plain reset.
  Scene().Destroy(target);
  Step(2);
  EXPECT_FALSE(Arrow().ActiveSelf()) << "a target that is gone hides it too";
}

TEST_F(TutorialTest, TheAutopilotTapsAModalStepAReactionTimeAfterItsHintsShow) {
  Scene().Find("Game")->AddComponent<Source::Controllers::AutoPilot>();
  // The card shows after 1 s and its hints 5 s later; a player reacts to them in 0.3 s or more.
  Enter(ETutorialState::FARM_WILL_WORK);
  // The hints come at 6 s and the quickest reaction is 0.3 s, so 6.25 s is just too early for a
  // tap. By 6.65 s in all it must have happened.
  Advance(6.25);
  EXPECT_EQ(Tutorial().state, ETutorialState::FARM_WILL_WORK) << "no tap before the hints have been seen";
  Advance(0.4);
  EXPECT_EQ(Tutorial().state, ETutorialState::GO_TO_THE_FARM);
  Enter(ETutorialState::WELCOME);
  Advance(6.7);
  EXPECT_FALSE(Tutorial().isEnabled);
}

TEST_F(TutorialTest, TheAutopilotPressesTheWinScreensContinueButtonByTouchOnceItHasSeenIt) {
  Scene().Find("Game")->AddComponent<Source::Controllers::AutoPilot>();
  Game().Win();
  // The fixture's screen has no entrance: still at once, then looked at for 1.5 to 2 s.
  Advance(1.85);
  // The profile's level tells whether continue was pressed: it stays 0 while the screen is being
  // looked at and becomes 1 after the tap, about 2.45 s after the win.
  EXPECT_EQ(Profile().GameLevel(), 0) << "tapped before the screen was seen";
  Advance(0.6);
  EXPECT_EQ(Profile().GameLevel(), 1) << "the continue button was tapped";
  EXPECT_TRUE(Scene().FindAll<Source::UI::WinScreenView>().empty());
}

}  // namespace
