#pragma once
/// Which screen of the pause menu shows, and what a player's press does to it. A plain state
/// machine, apart from the menu's drawing, so every path can be tested without a scene:
///
///   PLAYING          PAUSE -> MENU            (the HUD's button, Escape, the window losing focus)
///                    SHOW_MAP -> MAP          (a replayed town was won: back to the map)
///   MENU             CONTINUE or BACK -> PLAYING;  RESTART -> CONFIRM_RESTART;
///                    SETTINGS -> SETTINGS;  MAP -> MAP
///   CONFIRM_RESTART  YES -> PLAYING, restarting the town;  NO or BACK -> MENU
///   SETTINGS         BACK -> MENU
///   MAP              BACK -> MENU;  REPLAY -> PLAYING, playing the chosen town
///
/// Anything else leaves the screen as it is: a second PAUSE (focus lost while the menu shows) does
/// not close it. The game stands still on every screen but PLAYING.

#include <cstdint>

namespace Source::UI {

enum class PauseScreen : int32_t { PLAYING, MENU, CONFIRM_RESTART, SETTINGS, MAP };
enum class PauseInput : int32_t { PAUSE, SHOW_MAP, CONTINUE, BACK, RESTART, YES, NO, SETTINGS, MAP, REPLAY };
/// What the game must do after a press, besides showing the new screen.
enum class PauseEffect : int32_t { NONE, RESTART_TOWN, REPLAY_TOWN };

class PauseMenuState {
 public:
  PauseScreen Screen() const { return _screen; }
  bool Paused() const { return _screen != PauseScreen::PLAYING; }
  /// Moves to the next screen (see the table at the top of this file).
  PauseEffect Apply(PauseInput input);

 private:
  PauseScreen _screen = PauseScreen::PLAYING;
};

}  // namespace Source::UI
