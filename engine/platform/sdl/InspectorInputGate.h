#pragma once
/// Which window events reach the game while the desktop inspector is on screen. Dear ImGui says,
/// frame by frame, whether it wants the mouse (the pointer is over one of its windows, or a drag
/// began there) and the keyboard (one of its items is active); those events are then the
/// inspector's alone. Hidden, the inspector takes nothing.
///
/// A press is judged where it happens: on the inspector's window it is the inspector's, elsewhere
/// the game's (ImGui's wants are a frame old, and a quick move and click would otherwise land on
/// the wrong side). A press and its release go to the same side, so a drag the game began goes on
/// over the panels and the game always sees it end.
///
/// Always let through, whatever ImGui wants:
///  - the toggle key, so the inspector can always be closed;
///  - key releases: the game saw the press, and a key it never sees released stays held;
///  - window, quit, controller and touch events (ImGui's SDL backend reads no touch: a finger on
///    the inspector still steers the game).

#include <cstdint>

union SDL_Event;

namespace engine {

struct InspectorFocus {
  bool shown = false;
  bool wantsMouse = false;     // io.WantCaptureMouse of the last inspector frame
  bool wantsKeyboard = false;  // io.WantCaptureKeyboard of the last inspector frame
  /// The inspector's window in the last frame, in window points (SDL's mouse coordinates).
  float panelX0 = 0, panelY0 = 0, panelX1 = 0, panelY1 = 0;
};

class InspectorInputGate {
 public:
  explicit InspectorInputGate(int toggleKey) : _toggleKey(toggleKey) {}

  /// Whether `event` goes on to the game. Call once per event, in order: it follows which mouse
  /// buttons the game holds.
  bool ReachesGame(const SDL_Event& event, const InspectorFocus& focus);

 private:
  int _toggleKey;
  uint32_t _gameButtons = 0;  // mouse buttons whose press went to the game, by SDL_BUTTON mask
};

}  // namespace engine
