/*
 * Picks the next pause screen from the current one and the input, and returns any restart or
 * replay for the caller to carry out.
 */
#include "Source/UI/PauseMenuState.h"

namespace Source::UI {

PauseEffect PauseMenuState::Apply(PauseInput input) {
  using S = PauseScreen;
  using I = PauseInput;
  switch (_screen) {
    case S::PLAYING:
      if (input == I::PAUSE) _screen = S::MENU;
      if (input == I::SHOW_MAP) _screen = S::MAP;
      return PauseEffect::NONE;
    case S::MENU:
      if (input == I::CONTINUE || input == I::BACK) _screen = S::PLAYING;
      if (input == I::RESTART) _screen = S::CONFIRM_RESTART;
      if (input == I::SETTINGS) _screen = S::SETTINGS;
      if (input == I::MAP) _screen = S::MAP;
      return PauseEffect::NONE;
    case S::CONFIRM_RESTART:
      if (input == I::YES) {
        // Set before returning, so Paused() is already false when the caller gets the effect.
        _screen = S::PLAYING;
        return PauseEffect::RESTART_TOWN;
      }
      if (input == I::NO || input == I::BACK) _screen = S::MENU;
      return PauseEffect::NONE;
    case S::SETTINGS:
      if (input == I::BACK) _screen = S::MENU;
      return PauseEffect::NONE;
    case S::MAP:
      // How the map was opened isn't kept: after SHOW_MAP from PLAYING, BACK still leads to MENU.
      if (input == I::BACK) _screen = S::MENU;
      if (input == I::REPLAY) {
        _screen = S::PLAYING;
        return PauseEffect::REPLAY_TOWN;
      }
      return PauseEffect::NONE;
  }
  // Reached only if _screen holds no listed value, since each case returns.
  return PauseEffect::NONE;
}

}  // namespace Source::UI
