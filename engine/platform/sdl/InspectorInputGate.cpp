/*
 * Decides whether an SDL event goes on to the game, remembering in `_gameButtons` which mouse
 * buttons were pressed there so that their releases follow even if the inspector opens in between.
 */
#include "engine/platform/sdl/InspectorInputGate.h"

#include <SDL2/SDL.h>

namespace engine {

namespace {

bool OverPanel(const InspectorFocus& focus, int x, int y) {
  // The right and bottom edges are outside: a panel from 6 to 406 covers x = 405 but not 406.
  return x >= focus.panelX0 && x < focus.panelX1 && y >= focus.panelY0 && y < focus.panelY1;
}

}  // namespace

bool InspectorInputGate::ReachesGame(const SDL_Event& event, const InspectorFocus& focus) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      const bool toGame = !focus.shown || !OverPanel(focus, event.button.x, event.button.y);
      if (toGame) _gameButtons |= SDL_BUTTON(event.button.button);
      return toGame;
    }
    case SDL_MOUSEBUTTONUP: {
      const uint32_t mask = SDL_BUTTON(event.button.button);
      const bool gameHeld = (_gameButtons & mask) != 0;
      _gameButtons &= ~mask;
      // A release follows its press, wherever the pointer is now; otherwise the game would think
      // the button still held.
      return !focus.shown || gameHeld;
    }
    // A drag begun in the game keeps its motion while crossing the panel.
    case SDL_MOUSEMOTION: return !focus.shown || !focus.wantsMouse || _gameButtons != 0;
    case SDL_MOUSEWHEEL: return !focus.shown || !focus.wantsMouse;
    case SDL_KEYDOWN: return !focus.shown || event.key.keysym.sym == _toggleKey || !focus.wantsKeyboard;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING: return !focus.shown || !focus.wantsKeyboard;
    default: return true;
  }
}

}  // namespace engine
