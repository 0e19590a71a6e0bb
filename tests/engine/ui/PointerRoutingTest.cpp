#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "support/PointerFixture.h"

namespace {

using engine::Vec2;
using test::kFinger0;
using test::kFinger1;
using test::kMouse;

/// A 1080 × 2400 screen with one screen-space canvas and a 200 × 100 button in its middle
/// (x 440..640, y 1150..1250). The joystick's ring is 0.12 × 1080 = 129.6 pixels.
class PointerRoutingTest : public test::PointerFixture {
 protected:
  // Y grows upwards, so kBelowButton at 900 lies 250 pixels under the button's lower edge.
  // kAlsoOnButton is off the centre but still within the button's 640 and 1250 limits.
  static constexpr Vec2 kOnButton{540, 1200};
  static constexpr Vec2 kAlsoOnButton{620, 1230};
  static constexpr Vec2 kBelowButton{540, 900};
  static constexpr Vec2 kFarAway{900, 300};

  PointerRoutingTest() {
    engine.GetScreen().SetSize(1080, 2400);
    // The canvas object must be set before Element is called, which uses it as the default parent.
    canvasObject = &Spawn("canvas");
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::RectTransform>();
    button = &Element("button", {200, 100}).AddComponent<engine::Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }

  /// A centred element of this size on the canvas.
  engine::GameObject& Element(const std::string& name, Vec2 size, engine::GameObject* parent = nullptr) {
    auto& o = Spawn(name, parent ? parent : canvasObject);
    auto& r = o.AddComponent<engine::RectTransform>();
    r.sizeDelta = size;
    r.SetAnchoredPosition(Vec2(0));
    return o;
  }

  engine::GameObject* canvasObject;
  engine::Button* button;
  int clicks = 0;
};

TEST_F(PointerRoutingTest, AGestureOnAButtonClicksOnlyWhenItEndsOverThatButton) {
  enum class Step { Down, Move, Up, Cancel };
  struct Action {
    Step step;
    Vec2 at;
  };
  struct Case {
    const char* gesture;
    std::vector<Action> actions;
    int clicks;
  };
  const Case cases[] = {
      {"a tap", {{Step::Down, kOnButton}, {Step::Up, kOnButton}}, 1},
      {"a slide inside", {{Step::Down, kOnButton}, {Step::Move, kAlsoOnButton}, {Step::Up, kAlsoOnButton}}, 1},
      {"a drag off", {{Step::Down, kOnButton}, {Step::Move, kFarAway}, {Step::Up, kFarAway}}, 0},
      {"off and back",
       {{Step::Down, kOnButton}, {Step::Move, kFarAway}, {Step::Move, kOnButton}, {Step::Up, kOnButton}},
       1},
      {"an up elsewhere with no move in between", {{Step::Down, kOnButton}, {Step::Up, kFarAway}}, 0},
      {"a cancel", {{Step::Down, kOnButton}, {Step::Cancel, kOnButton}}, 0},
  };
  for (const Case& c : cases) {
    // Reset because the cases share one button and its listener.
    clicks = 0;
    for (const Action& a : c.actions) {
      switch (a.step) {
        case Step::Down: Down(a.at); break;
        case Step::Move: MoveTo(a.at); break;
        case Step::Up: Up(a.at); break;
        case Step::Cancel: Cancel(a.at); break;
      }
      // Checked after each action, so the joystick may not wake up even while the pointer is far
      // off the button.
      EXPECT_FALSE(Joystick().active) << c.gesture << ": the UI has the pointer";
      EXPECT_EQ(Move(), Vec2(0, 0)) << c.gesture;
    }
    EXPECT_EQ(clicks, c.clicks) << c.gesture;
  }
}

TEST_F(PointerRoutingTest, ADragThatStartsOnEmptyScreenMovesTheJoystickOverAButton) {
  Down(kBelowButton);
  EXPECT_TRUE(Joystick().active);
  MoveTo(kOnButton);
  // Moving from y 900 to 1200 is more than twice the 129.6-pixel ring, so the output is held at
  // its limit of 1.
  EXPECT_NEAR(Move().y, 1.0f, 1e-5f) << "300 pixels up: past the rim";
  EXPECT_FALSE(button->IsPressed()) << "the button is not the pointer's";
  Up(kOnButton);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(Joystick().active);
}

TEST_F(PointerRoutingTest, AButtonThatIsNotInteractableBlocksButDoesNotClick) {
  button->interactable = false;
  Down(kOnButton);
  // The press is the button's from the start, so moving to empty screen does not hand it to the
  // joystick.
  MoveTo(kFarAway);
  EXPECT_FALSE(Joystick().active) << "a tap on a greyed button must not start walking";
  EXPECT_EQ(Move(), Vec2(0, 0));
  EXPECT_FALSE(button->IsPressed());
  MoveTo(kOnButton);
  Up(kOnButton);
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerRoutingTest, WhatBlocksTheJoystick) {
  struct Case {
    const char* element;
    bool image;         // else a text label
    int raycastTarget;  // -1: the type's default
    bool blocks;
  };
  const Case cases[] = {
      {"an image, by default", true, -1, true},
      {"an image that is no raycast target", true, 0, false},
      {"a text label, by default", false, -1, false},
      {"a text label made a raycast target", false, 1, true},
  };
  // With the button hidden, the panel is the only element that can block.
  button->GetGameObject().SetActive(false);
  for (const Case& c : cases) {
    auto& panel = Element(c.element, {1080, 2400});
    engine::Graphic* g = c.image ? static_cast<engine::Graphic*>(&panel.AddComponent<engine::Image>())
                                 : &panel.AddComponent<engine::Text>();
    g->color.a = 0.0f;  // transparent: it blocks all the same
    // A value of -1 leaves the type's own default in place, which is what the first and third
    // cases test.
    if (c.raycastTarget >= 0) g->raycastTarget = c.raycastTarget == 1;
    Down(kBelowButton);
    EXPECT_EQ(Joystick().active, !c.blocks) << c.element;
    Up(kBelowButton);
    // The panels fill the screen, so one left visible would also block in the cases after it.
    panel.SetActive(false);
    Down(kBelowButton);
    EXPECT_TRUE(Joystick().active) << c.element << ", hidden, blocks nothing";
    Up(kBelowButton);
  }
}

TEST_F(PointerRoutingTest, APanelOverAButtonTakesItsTapsAndTheButtonsBackgroundIsTheButton) {
  // The button's own background image, larger than the button: a tap on it is a tap on the button.
  Element("background", {400, 300}, &button->GetGameObject()).AddComponent<engine::Image>();
  // x = 690 is outside the button's own 440..640 but inside the background's 340..740, so the hit
  // on the child has to be passed up to the button.
  Down(kOnButton + Vec2(150, 0));
  Up(kOnButton + Vec2(150, 0));
  EXPECT_EQ(clicks, 1);
  // A later sibling of the button lies over it.
  Element("cover", {1080, 2400}).AddComponent<engine::Image>();
  Down(kOnButton);
  Up(kOnButton);
  EXPECT_EQ(clicks, 1) << "the cover takes the tap";
  EXPECT_FALSE(Joystick().active);
}

TEST_F(PointerRoutingTest, HoverFollowsTheMouseAndPressedFollowsThePointerThatWentDown) {
  auto hoverMouseTo = [&](Vec2 at) {
    engine.Input().Pointers().SetMousePosition(at);
    // The step lets the UI take in the new position before the hover state is read.
    Step();
  };
  EXPECT_FALSE(button->IsHovered());
  hoverMouseTo(kOnButton);
  EXPECT_TRUE(button->IsHovered());
  EXPECT_FALSE(button->IsPressed());
  hoverMouseTo(kFarAway);
  EXPECT_FALSE(button->IsHovered());

  Down(kOnButton, kMouse);
  EXPECT_TRUE(button->IsPressed());
  MoveTo(kFarAway, kMouse);
  EXPECT_FALSE(button->IsPressed()) << "dragged off: letting go will not click";
  EXPECT_FALSE(button->IsHovered());
  MoveTo(kAlsoOnButton, kMouse);
  EXPECT_TRUE(button->IsPressed());
  Up(kAlsoOnButton, kMouse);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_TRUE(button->IsHovered()) << "the mouse is still over it";
  EXPECT_EQ(clicks, 1);

  // The mouse driving the joystick over the button does not light it.
  Down(kBelowButton, kMouse);
  MoveTo(kOnButton, kMouse);
  EXPECT_TRUE(Joystick().active);
  EXPECT_FALSE(button->IsHovered());
  EXPECT_FALSE(button->IsPressed());
  Up(kOnButton, kMouse);
  EXPECT_TRUE(button->IsHovered());

  // Touches press but do not hover.
  engine.Input().Pointers().ForgetMouse();
  // The mouse was left over the button, so it has to be forgotten first or it would still count as
  // hovering.
  Down(kOnButton, kFinger0);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_FALSE(button->IsHovered());
  // A button that is not interactable shows neither.
  button->interactable = false;
  Step();
  EXPECT_FALSE(button->IsPressed());
  // The finger is still down, so the pressed look returns without a new press.
  button->interactable = true;
  Step();
  EXPECT_TRUE(button->IsPressed());
  // Hidden while pressed, it loses the look; shown again, it is not pressed any more.
  button->GetGameObject().SetActive(false);
  Step();
  EXPECT_FALSE(button->IsPressed());
  Up(kOnButton, kFinger0);
  EXPECT_EQ(clicks, 1) << "released while hidden: no click";
  button->GetGameObject().SetActive(true);
  // There is no step between showing the button and this check, so the pressed state must already
  // be gone.
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(PointerRoutingTest, ASecondFingerCountsOnlyWithMultiTouch) {
  for (bool multiTouch : {false, true}) {
    engine.Settings().multiTouchEnabled = multiTouch;
    clicks = 0;
    Down(kBelowButton, kFinger0);
    MoveTo(kBelowButton + Vec2(0, 60), kFinger0);
    // 60 pixels up stays within the 129.6-pixel ring. The value is kept to show that the second
    // finger does not change it.
    const float walking = Move().y;
    EXPECT_GT(walking, 0.0f);
    // The second finger taps the button, then drags elsewhere on the screen.
    Down(kOnButton, kFinger1);
    Up(kOnButton, kFinger1);
    Down(kFarAway, kFinger1);
    MoveTo(kFarAway + Vec2(100, 0), kFinger1);
    EXPECT_EQ(clicks, multiTouch ? 1 : 0) << "multi-touch " << multiTouch;
    EXPECT_EQ(Joystick().center, kBelowButton) << "the joystick stays with the first finger";
    EXPECT_FLOAT_EQ(Move().y, walking);
    // The first finger lifts; the second, still down, stays ignored until it lifts too.
    Up(kBelowButton, kFinger0);
    MoveTo(kFarAway + Vec2(0, 100), kFinger1);
    EXPECT_FALSE(Joystick().active) << "multi-touch " << multiTouch;
    Up(kFarAway, kFinger1);
    // The mouse is a pointer of its own, apart from finger 0.
    Down(kBelowButton, kFinger0);
    Down(kOnButton, kMouse);
    Up(kOnButton, kMouse);
    // Finger 0 is still down, so the mouse click counts as a second pointer and is dropped without
    // multi-touch; with it, this is the second click of the round.
    EXPECT_EQ(clicks, multiTouch ? 2 : 0) << "multi-touch " << multiTouch;
    Up(kBelowButton, kFinger0);
  }
}

/// Counts the fixed steps and frames it is called in.
class CallCounter final : public engine::Component {
 public:
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override { ++updates; }
  int fixedSteps = 0;
  int updates = 0;
};

TEST_F(PointerRoutingTest, AClickIsRaisedAfterTheFramesFixedStepsAndBeforeItsUpdates) {
  // Frames of 0.02 s run one fixed step each. What a click creates must meet the trigger volumes
  // after what it replaces is gone, as when a component makes the change in its own frame call.
  auto& counter = Spawn("counter").AddComponent<CallCounter>();
  int fixedStepsAtClick = -1, updatesAtClick = -1;
  button->onClick.AddListener([&] {
    fixedStepsAtClick = counter.fixedSteps;
    updatesAtClick = counter.updates;
  });
  engine.Step(0.02f);  // the counter's first frame
  engine.Input().Pointers().Push(engine::PointerEvent{engine::PointerPhase::Down, 0, kOnButton, false});
  engine.Step(0.02f);
  engine.Input().Pointers().Push(engine::PointerEvent{engine::PointerPhase::Up, 0, kOnButton, false});
  engine.Step(0.02f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(fixedStepsAtClick, 3) << "the release frame's fixed step comes first";
  EXPECT_EQ(updatesAtClick, 2) << "the release frame's Update comes after";
}

}  // namespace
