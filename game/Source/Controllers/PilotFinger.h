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
  /// point where it is drawn, as a player's finger would; false, and no tap, when the button is not
  /// what lies under that point (off screen, covered by a panel, or seen edge-on).
  bool TapWorldButton(engine::Button& button, const engine::Vec2& screenPoint);
  /// The same, at the point where the main camera draws the button's centre.
  bool TapWorldButton(engine::Button& button);

 private:
  static constexpr int kFinger = 9;
  engine::Engine& _engine;
};

}  // namespace Source::Controllers
