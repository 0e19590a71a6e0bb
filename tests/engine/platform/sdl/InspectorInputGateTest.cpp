/*
 * Hands hand-made SDL events, each with a stated inspector focus, to InspectorInputGate and checks
 * whether they reach the game or stay with the inspector. The first test gives every event a fresh
 * gate, so the answer rests on that event and focus alone. The second keeps one gate through a
 * sequence, so the answers also depend on the presses it remembers. No window is opened and SDL is
 * not started.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "engine/platform/sdl/InspectorInputGate.h"

namespace {

using engine::InspectorFocus;
using engine::InspectorInputGate;

// The inspector's window, as it opens at the top left of a 540 x 960 window.
constexpr float kPanelRight = 406, kPanelBottom = 726;
// The panel spans x 6 to 406 and y 6 to 726. Point (200, 300) lies inside it, while (480, 300) is
// right of 406 but still within the window's width of 540.
constexpr int kOnPanel[2] = {200, 300};
constexpr int kBesidePanel[2] = {480, 300};

InspectorFocus Focus(bool shown, bool wantsMouse, bool wantsKeyboard) {
  return InspectorFocus{shown, wantsMouse, wantsKeyboard, 6, 6, kPanelRight, kPanelBottom};
}
const InspectorFocus kHidden = Focus(false, false, false);
// Hidden while ImGui still reports the wants of its last shown frame: they no longer count.
const InspectorFocus kHiddenWithStaleWants = Focus(false, true, true);
// Shown, but with no wants reported. Paired with a click on the panel, it shows that the click's
// own position decides, even before ImGui asks for the mouse.
const InspectorFocus kShownIdle = Focus(true, false, false);
const InspectorFocus kOverPanel = Focus(true, true, false);
const InspectorFocus kItemActive = Focus(true, true, true);
const InspectorFocus kKeyboardOnly = Focus(true, false, true);

// The position is taken as a reference to an array of exactly two ints, x then y, so an array of
// another size does not compile.
SDL_Event Button(Uint32 type, const int (&at)[2], Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = at[0];
  e.button.y = at[1];
  return e;
}
SDL_Event Down(const int (&at)[2], Uint8 button = SDL_BUTTON_LEFT) { return Button(SDL_MOUSEBUTTONDOWN, at, button); }
SDL_Event Up(const int (&at)[2], Uint8 button = SDL_BUTTON_LEFT) { return Button(SDL_MOUSEBUTTONUP, at, button); }

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

// SDL reports focus, size and other window changes under one event type, so what happened goes
// into the window part of the event.
SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Sets the type alone, for events whose expected answer here rests on the type and the focus and
// not on a position or key.
SDL_Event OfType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

struct GateCase {
  const char* what;
  SDL_Event event;
  InspectorFocus focus;
  bool reachesGame;
};

TEST(InspectorInputGateTest, AnEventOnItsOwnReachesTheGameUnlessTheShownInspectorWantsIt) {
  // Different events follow different parts of the focus. A press is judged by its position,
  // motion and the wheel by the mouse want, and key presses and typing by the keyboard want. So a
  // press at x 480 with kOverPanel reaches the game although the mouse is wanted, because 480 is
  // past the panel's right edge at 406.
  const GateCase cases[] = {
      {"hidden: a click on the panel's place goes to the game", Down(kOnPanel), kHidden, true},
      {"hidden: stale wants swallow no click", Down(kOnPanel), kHiddenWithStaleWants, true},
      {"hidden: stale wants swallow no motion", OfType(SDL_MOUSEMOTION), kHiddenWithStaleWants, true},
      {"hidden: stale wants swallow no key", Key(SDL_KEYDOWN, SDLK_w), kHiddenWithStaleWants, true},
      {"hidden: a release goes to the game", Up(kOnPanel), kHidden, true},
      {"shown: a click beside the panel goes to the game", Down(kBesidePanel), kShownIdle, true},
      {"shown: a click on the panel is the inspector's", Down(kOnPanel), kShownIdle, false},
      {"a click beside the panel right after leaving it goes to the game", Down(kBesidePanel), kOverPanel, true},
      {"shown, pointer elsewhere: motion goes to the game", OfType(SDL_MOUSEMOTION), kShownIdle, true},
      {"shown, pointer elsewhere: the wheel goes to the game", OfType(SDL_MOUSEWHEEL), kShownIdle, true},
      {"over the panel: motion is the inspector's", OfType(SDL_MOUSEMOTION), kOverPanel, false},
      {"over the panel: the wheel scrolls the panel", OfType(SDL_MOUSEWHEEL), kOverPanel, false},
      {"shown: the release of a press the game never saw is not the game's", Up(kBesidePanel), kShownIdle, false},
      {"over the panel: keys still steer the player's character", Key(SDL_KEYDOWN, SDLK_w), kOverPanel, true},
      {"keyboard wanted: a key press is the inspector's", Key(SDL_KEYDOWN, SDLK_w), kItemActive, false},
      {"keyboard wanted: typing is the inspector's", OfType(SDL_TEXTINPUT), kItemActive, false},
      {"keyboard wanted: a key release still reaches the game", Key(SDL_KEYUP, SDLK_w), kItemActive, true},
      {"keyboard wanted: the toggle key still closes it", Key(SDL_KEYDOWN, SDLK_F1), kItemActive, true},
      {"keyboard wanted only: a click beside the panel goes to the game", Down(kBesidePanel), kKeyboardOnly, true},
      {"keyboard not wanted: typing goes to the game", OfType(SDL_TEXTINPUT), kOverPanel, true},
      {"another function key is not the toggle", Key(SDL_KEYDOWN, SDLK_F2), kItemActive, false},
      {"focus lost always reaches the game", Window(SDL_WINDOWEVENT_FOCUS_LOST), kItemActive, true},
      {"a resize always reaches the game", Window(SDL_WINDOWEVENT_SIZE_CHANGED), kItemActive, true},
      {"quit always reaches the game", OfType(SDL_QUIT), kItemActive, true},
      {"a finger always reaches the game", OfType(SDL_FINGERDOWN), kItemActive, true},
      {"the controller always reaches the game", OfType(SDL_CONTROLLERBUTTONDOWN), kItemActive, true},
  };
  for (const GateCase& c : cases) {
    // A gate made anew for each case remembers no press. That is why a lone release is kept from
    // the game while the inspector is shown, even beside the panel.
    InspectorInputGate gate(SDLK_F1);
    EXPECT_EQ(gate.ReachesGame(c.event, c.focus), c.reachesGame) << c.what;
  }
}

// The focus belongs to the step and not to the sequence, because the inspector can be shown,
// hidden or entered by the pointer between a press and its release.
struct Step {
  SDL_Event event;
  InspectorFocus focus;
  bool reachesGame;
};

struct SequenceCase {
  const char* what;
  std::vector<Step> steps;
};

TEST(InspectorInputGateTest, APressAndItsReleaseGoToTheSameSide) {
  // The side that took the press decides for what follows. In the first case the press at x 480
  // goes to the game, so the motion and the release at x 200 do too, although kOverPanel alone
  // would give that motion to the inspector. Hiding overrides this: a release then reaches the
  // game even if the panel took the press.
  const SequenceCase cases[] = {
      {"a drag the game began goes on over the panel and ends in the game",
       {{Down(kBesidePanel), kShownIdle, true},
        {OfType(SDL_MOUSEMOTION), kOverPanel, true},
        {Up(kOnPanel), kOverPanel, true}}},
      {"a press on the panel keeps its motion and its release, wherever it ends",
       {{Down(kOnPanel), kOverPanel, false},
        {OfType(SDL_MOUSEMOTION), kOverPanel, false},
        {Up(kBesidePanel), kOverPanel, false},
        {Down(kBesidePanel), kShownIdle, true}}},
      {"a press made while hidden is released in the game after showing",
       {{Down(kOnPanel), kHidden, true}, {Up(kOnPanel), kOverPanel, true}}},
      {"a press on the panel released after hiding reaches the game: hidden, it takes nothing",
       {{Down(kOnPanel), kOverPanel, false}, {Up(kOnPanel), kHidden, true}}},
      {"each button goes its own way",
       {{Down(kBesidePanel, SDL_BUTTON_LEFT), kShownIdle, true},
        {Down(kOnPanel, SDL_BUTTON_RIGHT), kShownIdle, false},
        {Up(kOnPanel, SDL_BUTTON_RIGHT), kOverPanel, false},
        {Up(kOnPanel, SDL_BUTTON_LEFT), kOverPanel, true}}},
      {"a release is given once: the next release of that button is not the game's",
       {{Down(kBesidePanel), kShownIdle, true},
        {Up(kBesidePanel), kShownIdle, true},
        {Up(kBesidePanel), kShownIdle, false}}},
  };
  for (const SequenceCase& c : cases) {
    // Made once for each sequence, outside the loop over steps, so that a press is still
    // remembered when its release arrives.
    InspectorInputGate gate(SDLK_F1);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(gate.ReachesGame(c.steps[i].event, c.steps[i].focus), c.steps[i].reachesGame)
          << c.what << ", step " << i + 1;
    }
  }
}

}  // namespace
