#include "engine/platform/sdl/InspectorInputGate.h"

#include <SDL2/SDL.h>

namespace engine {

bool EventReachesGame(const SDL_Event& event, const InspectorFocus& focus, int toggleKey) {
  if (!focus.shown) return true;
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      // A press that began in the game keeps ImGui from wanting the mouse until it is released,
      // so the game also gets the release of every press it saw.
      return !focus.wantsMouse;
    case SDL_KEYDOWN:
      return event.key.keysym.sym == toggleKey || !focus.wantsKeyboard;
    case SDL_KEYUP:
      return true;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return !focus.wantsKeyboard;
    default:
      return true;
  }
}

}  // namespace engine
