#pragma once
/// Plays the game by itself through the joystick, for the headless run and for checking that the
/// shipped levels can be won: it takes the trade a building still needs at that building's pickup
/// zone, gathers free workers of the trade, brings them to the building, collects full money
/// stores, buys upgrades and land plots it can afford, walks onto the finish button once the level's tasks are
/// done, and taps through what waits for a tap as a player does, with a touch at the button's centre:
/// the tutorial's modal steps once they may be tapped away, and the win screen's "Continue" button.
/// When nothing moves on for a while it logs why in one line and turns to the next building and
/// trade that still need workers; each won level is logged in one line.

#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class ScriptedInputSource;
}  // namespace engine

namespace Source {
class Building;
class Level;
}  // namespace Source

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
  /// A building that still needs workers, with the trade to bring it.
  struct Job {
    Building* building = nullptr;
    Source::Enums::EWorkerTypes trade{};
  };
  /// The work to do now: of every numbered building's missing trades, those that some free or
  /// following worker can bring come first; `_skipped` turns past the ones that stalled.
  Job NextJob() const;
  /// Whether money is worth collecting now: for an earn-money task not yet met, an upgrade or a land
  /// plot not yet affordable, or a tutorial that may be waiting for it.
  bool MoneyWanted() const;
  /// Watches the level's progress: logs the win once, and a stall once it lasts `kStallSeconds`.
  void WatchProgress();
  /// Why nothing moves on for the current job, for the stall line.
  std::string StallReason(const Job& job) const;
  /// The ground, on the x-z plane, where the leader stands in the trigger of a building.
  struct Zone {
    engine::Vec3 min{0.0f}, max{0.0f};
    bool Contains(const engine::Vec3& p) const { return p.x > min.x && p.x < max.x && p.z > min.z && p.z < max.z; }
  };
  /// The ground the leader keeps off while it works for `job` with `trade`: the triggers of the
  /// numbered buildings that need no more of the trade (there the crowd hands the leader's followers
  /// to that building, which turns them away, so a worker standing inside one cannot be gathered
  /// either) and the pickup zones of other trades (which would take the trade from the leader).
  std::vector<Zone> ZonesToAvoid(const Building* job, Source::Enums::EWorkerTypes trade) const;
  /// Where to head for on the way to `target`: round the first zone in the way, by the walkable
  /// corner of it, outside the other zones, that makes the shorter walk.
  engine::Vec3 Detour(const engine::Vec3& leader, const engine::Vec3& target, const std::vector<Zone>& zones) const;

  static constexpr int kTapFinger = 9;
  /// Game seconds without progress before the autopilot gives up on its current job.
  static constexpr double kStallSeconds = 20.0;
  engine::ScriptedInputSource* _stick = nullptr;
  /// How many stalled jobs to pass over in the list of jobs.
  int _skipped = 0;
  /// What counted as progress last time, and when it last changed.
  std::string _progress;
  /// The most followers gathered since the last step of `_progress`.
  int _mostFollowing = 0;
  /// Where the leader stood at the last progress, and how far from it a walk counts as progress.
  engine::Vec3 _progressPlace{0.0f};
  static constexpr float kProgressDistance = 8.0f;
  /// When the last progress other than walking was made, and how long walking alone counts.
  double _workTime = 0.0;
  static constexpr double kWalkingSeconds = 60.0;
  double _progressTime = 0.0;
  /// When the current level was first seen, for the game time it took.
  double _levelStartTime = 0.0;
  /// The instance id of the level whose win was logged, so that it is logged once.
  int32_t _loggedWin = 0;
};

}  // namespace Source::Controllers
