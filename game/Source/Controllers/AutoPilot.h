#pragma once
/// Plays the game by itself through the joystick, for the headless run and for checking that the
/// shipped levels can be won: it takes the trade a building still needs at that building's pickup
/// zone, gathers free workers of the trade, brings them to the building, collects full money
/// stores, buys upgrades it can afford, walks onto the finish button once the level's tasks are
/// done, and taps through what waits for a tap as a player does, with a touch at the button's centre:
/// the tutorial's modal steps once they may be tapped away, and the win screen's "Continue" button.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class ScriptedInputSource;
}  // namespace engine

namespace Source {
class Building;
}

namespace Source::Controllers {

class AutoPilot final : public engine::Component {
 public:
  void Start() override;
  void Update() override;

 private:
  /// Where the leader should head now, and whether it leads followers (then it walks slower
  /// than the workers so that they keep up).
  bool ChooseTarget(engine::Vec3& target, bool& leading);
  /// Taps whatever waits for a tap; whether it did (the leader then stands still).
  bool TapThroughScreens();
  /// A touch down and up at the centre of the button's rectangle, through the pointer input; false
  /// when the button cannot take it.
  bool Tap(engine::Button* button);
  /// The building to work on: the first numbered one that still needs workers.
  Building* NextBuilding() const;

  static constexpr int kTapFinger = 9;
  engine::ScriptedInputSource* _stick = nullptr;
};

}  // namespace Source::Controllers
