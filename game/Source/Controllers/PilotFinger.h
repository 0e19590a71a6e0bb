#pragma once
/// The autopilots' finger on the screen: a touch down and up at a point, through the pointer input,
/// as a player's tap. It uses a finger of its own, so that it never mixes with a mouse the player
/// may be using in the window.

#include "engine/core/Math.h"

namespace engine {
class Button;
class Engine;
}  // namespace engine

namespace Source::Controllers {

class PilotFinger {
 public:
  explicit PilotFinger(engine::Engine& engine) : _engine(engine) {}

  /// A tap at a screen point (pixels from the bottom-left corner, the UI's units).
  void TapAt(const engine::Vec2& screenPoint);
  /// A tap at the centre of a screen button's rectangle; false when the button cannot take it
  /// (not live, not interactable, or no rectangle).
  bool Tap(engine::Button* button);
  /// A tap on a button drawn in the world (an upgrade or land button over the town) at the screen
  /// point where it is drawn. The screen's UI takes no taps on world buttons, so when the tap
  /// reaches no screen button there, the button under the finger is pressed directly.
  void TapWorldButton(engine::Button& button, const engine::Vec2& screenPoint);

 private:
  static constexpr int kFinger = 9;
  engine::Engine& _engine;
};

}  // namespace Source::Controllers
