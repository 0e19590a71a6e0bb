#pragma once
/// Plays the game by itself through the joystick, for the headless run and for checking that the
/// shipped levels can be won: it takes the trade a building still needs at that building's pickup
/// zone, gathers free workers of the trade, brings them to the building, collects full money
/// stores, buys upgrades it can afford, walks onto the finish button once the level's tasks are
/// done, and goes on to the next level when one is won.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ScriptedInputSource;
}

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
  /// The building to work on: the first numbered one that still needs workers.
  Building* NextBuilding() const;
  /// Taps the continue button of a live win screen at its centre; whether the tap took.
  bool PressContinue();

  engine::ScriptedInputSource* _stick = nullptr;
};

}  // namespace Source::Controllers
