#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/platform/sdl/InspectorInputGate.h"

namespace {

using engine::InspectorFocus;

SDL_Event Mouse(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) e.button.button = SDL_BUTTON_LEFT;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event OfType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

constexpr InspectorFocus kHidden{false, false, false};
// Hidden while ImGui still reports the wants of its last shown frame: they no longer count.
constexpr InspectorFocus kHiddenWithStaleWants{false, true, true};
constexpr InspectorFocus kShownIdle{true, false, false};
constexpr InspectorFocus kOverPanel{true, true, false};
constexpr InspectorFocus kItemActive{true, true, true};
constexpr InspectorFocus kKeyboardOnly{true, false, true};

struct GateCase {
  const char* what;
  SDL_Event event;
  InspectorFocus focus;
  bool reachesGame;
};

TEST(InspectorInputGateTest, EventsReachTheGameUnlessTheShownInspectorWantsThem) {
  const GateCase cases[] = {
      {"hidden: a click goes to the game", Mouse(SDL_MOUSEBUTTONDOWN), kHidden, true},
      {"hidden: stale wants swallow no click", Mouse(SDL_MOUSEBUTTONDOWN), kHiddenWithStaleWants, true},
      {"hidden: stale wants swallow no key", Key(SDL_KEYDOWN, SDLK_w), kHiddenWithStaleWants, true},
      {"shown, pointer elsewhere: a click goes to the game", Mouse(SDL_MOUSEBUTTONDOWN), kShownIdle, true},
      {"shown, pointer elsewhere: motion goes to the game", Mouse(SDL_MOUSEMOTION), kShownIdle, true},
      {"over a panel: the click is the inspector's", Mouse(SDL_MOUSEBUTTONDOWN), kOverPanel, false},
      {"over a panel: the release is the inspector's", Mouse(SDL_MOUSEBUTTONUP), kOverPanel, false},
      {"over a panel: motion is the inspector's", Mouse(SDL_MOUSEMOTION), kOverPanel, false},
      {"over a panel: the wheel scrolls the panel", Mouse(SDL_MOUSEWHEEL), kOverPanel, false},
      {"over a panel: keys still steer the leader", Key(SDL_KEYDOWN, SDLK_w), kOverPanel, true},
      {"keyboard wanted: a key press is the inspector's", Key(SDL_KEYDOWN, SDLK_w), kItemActive, false},
      {"keyboard wanted: typing is the inspector's", OfType(SDL_TEXTINPUT), kItemActive, false},
      {"keyboard wanted: a key release still reaches the game", Key(SDL_KEYUP, SDLK_w), kItemActive, true},
      {"keyboard wanted: the toggle key still closes it", Key(SDL_KEYDOWN, SDLK_F1), kItemActive, true},
      {"keyboard wanted only: the mouse goes to the game", Mouse(SDL_MOUSEBUTTONDOWN), kKeyboardOnly, true},
      {"keyboard not wanted: typing goes to the game", OfType(SDL_TEXTINPUT), kOverPanel, true},
      {"another function key is not the toggle", Key(SDL_KEYDOWN, SDLK_F2), kItemActive, false},
      {"focus lost always reaches the game", Window(SDL_WINDOWEVENT_FOCUS_LOST), kItemActive, true},
      {"a resize always reaches the game", Window(SDL_WINDOWEVENT_SIZE_CHANGED), kItemActive, true},
      {"quit always reaches the game", OfType(SDL_QUIT), kItemActive, true},
      {"a finger always reaches the game", OfType(SDL_FINGERDOWN), kItemActive, true},
      {"the controller always reaches the game", OfType(SDL_CONTROLLERBUTTONDOWN), kItemActive, true},
  };
  for (const GateCase& c : cases) {
    EXPECT_EQ(engine::EventReachesGame(c.event, c.focus, SDLK_F1), c.reachesGame) << c.what;
  }
}

}  // namespace
