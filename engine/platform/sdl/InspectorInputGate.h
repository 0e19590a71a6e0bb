#pragma once
/// Which window events reach the game while the desktop inspector is on screen. Dear ImGui says,
/// frame by frame, whether it wants the mouse (the pointer is over one of its windows, or a drag
/// began there) and the keyboard (one of its items is active); those events are then the
/// inspector's alone. Hidden, the inspector takes nothing.
///
/// Always let through, whatever ImGui wants:
///  - the toggle key, so the inspector can always be closed;
///  - key releases: the game saw the press, and a key it never sees released stays held;
///  - window, quit, controller and touch events (ImGui's SDL backend reads no touch: a finger on
///    the inspector still steers the game).

union SDL_Event;

namespace engine {

struct InspectorFocus {
  bool shown = false;
  bool wantsMouse = false;     // io.WantCaptureMouse of the last inspector frame
  bool wantsKeyboard = false;  // io.WantCaptureKeyboard of the last inspector frame
};

/// Whether `event` goes on to the game; `toggleKey` is the SDL keycode that shows and hides the inspector.
bool EventReachesGame(const SDL_Event& event, const InspectorFocus& focus, int toggleKey);

}  // namespace engine
