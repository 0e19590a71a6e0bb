#include "engine/platform/sdl/SdlHaptics.h"

#include <SDL.h>

#include <cmath>

namespace engine {

void SdlHaptics::Rumble(int milliseconds, float strength) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  const auto motor = static_cast<Uint16>(std::lround(strength * 0xFFFF));
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // Only controllers someone opened: the lookup returns null for one that is not open.
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (controller) SDL_GameControllerRumble(controller, motor, motor, static_cast<Uint32>(milliseconds));
  }
}

}  // namespace engine
