#pragma once
/// Plays the game from what a player sees, as a proof that a person can win each level: it knows
/// only the screen (ScreenPerception: the objects the main camera draws inside it, the HUD, the
/// tutorial's cards and arrow) and what it remembers of earlier views (SightedMemory). It reacts
/// as a person does: every frame it takes a snapshot of the screen, but it thinks about the one
/// taken a reaction time ago (0.25 to 0.4 s, drawn anew now and then), and its stick follows the
/// decision made from that older view, leader's position included; its thumb wobbles
/// (ThumbNoise). It taps what waits for a tap as the full autopilot does (PatientTapper), and
/// taps a lit upgrade or land button where it is drawn. Each won level is logged in one line.

#include <deque>
#include <memory>

#include "Source/Controllers/LevelClock.h"
#include "Source/Controllers/PatientTapper.h"
#include "Source/Controllers/PilotFinger.h"
#include "Source/Controllers/PilotStick.h"
#include "Source/Controllers/ScreenSnapshot.h"
#include "Source/Controllers/SightedMemory.h"
#include "Source/Controllers/SightedPlanner.h"
#include "Source/Controllers/ThumbNoise.h"
#include "engine/core/Component.h"

namespace Source::Controllers {

class SightedAutoPilot final : public engine::Component {
 public:
  /// The shortest and longest reaction, in real seconds.
  static constexpr double kReactionMin = 0.25, kReactionMax = 0.4;
  /// Real seconds between two draws of the reaction time.
  static constexpr double kReactionRedraw = 0.5;
  /// Within this many metres of where it heads, the leader has arrived; within kEaseDistance the
  /// thumb eases off, so that the late view does not carry the leader past the spot.
  static constexpr float kArrivalDistance = 0.6f, kEaseDistance = 2.5f;

  void Start() override;
  void Update() override;

  /// The snapshot the last decision was made from (none before the first one).
  const ScreenSnapshot* DecidedFrom() const { return _decided ? &*_decided : nullptr; }

 private:
  /// The snapshot seen at least a reaction time ago, or none yet.
  std::optional<ScreenSnapshot> TakeDelayedView(double now);
  void Steer();

  std::unique_ptr<PilotStick> _stick;
  std::unique_ptr<PilotFinger> _finger;
  std::unique_ptr<PatientTapper> _tapper;
  std::unique_ptr<LevelClock> _clock;
  std::unique_ptr<SightedPlanner> _planner;
  SightedMemory _memory;
  ThumbNoise _thumb;
  /// Snapshots seen and not yet thought about, oldest first.
  std::deque<ScreenSnapshot> _seen;
  double _reaction = kReactionMin;
  double _reactionDrawnAt = -1.0;
  std::optional<ScreenSnapshot> _decided;
  SightedPlanner::Plan _plan;
};

}  // namespace Source::Controllers
