#pragma once
/// Plays the game by itself through the joystick, for the headless run and for checking that the
/// shipped levels can be won: it takes the trade a building still needs at that building's pickup
/// zone, gathers free workers of the trade, brings them to the building, collects full money
/// stores, buys upgrades and land plots it can afford, walks onto the finish button once the level's tasks are
/// done, and taps through what waits for a tap as a player does (PatientTapper): the tutorial's modal
/// steps once they have been read and may be tapped away, and the win screen's "Continue" button
/// once it has been seen.
/// When nothing moves on for a while it logs why in one line and turns to the next building and
/// trade that still need workers; each won level is logged in one line.

#include "Source/Controllers/GroundZone.h"
#include "Source/Controllers/LevelClock.h"
#include "Source/Controllers/PatientTapper.h"
#include "Source/Controllers/PilotFinger.h"
#include "Source/Controllers/PilotStick.h"
#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
}  // namespace engine

class LandBuyArea;

namespace Source {
class Building;
class ColorPickupView;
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
  /// Presses an upgrade or land button it can pay for: a tap where the screen shows it, as a
  /// player's; a button out of sight (this pilot buys from anywhere) is pressed directly.
  void Buy(engine::Button& button);
  /// Watches the level's progress: logs a stall once it lasts `kStallSeconds`.
  void WatchProgress();
  /// Why nothing moves on for the current job, for the stall line.
  std::string StallReason(const Job& job) const;
  /// The ground the leader keeps off while it works for `job` with `trade`: the triggers of the
  /// numbered buildings that need no more of the trade (there the crowd hands the leader's followers
  /// to that building, which turns them away, so a worker standing inside one cannot be gathered
  /// either) and the pickup zones of other trades (which would take the trade from the leader).
  const std::vector<GroundZone>& ZonesToAvoid(const Building* job, Source::Enums::EWorkerTypes trade) const;
  /// Game seconds without progress before the autopilot gives up on its current job.
  static constexpr double kStallSeconds = 20.0;
  double _lastBuyTap = -1e9;
  static constexpr double kBuyTapSeconds = 0.5;
  std::unique_ptr<PilotStick> _stick;
  std::unique_ptr<PilotFinger> _finger;
  std::unique_ptr<PatientTapper> _tapper;
  std::unique_ptr<LevelClock> _clock;
  /// How many stalled jobs to pass over in the list of jobs.
  int _skipped = 0;
  /// What counts as progress: the level played, the workers delivered, the buildings recorded and
  /// (once no building needs workers) the money.
  struct Progress {
    int32_t level = 0;
    int delivered = 0;
    size_t recorded = 0;
    int money = 0;
    bool operator==(const Progress&) const = default;
  };
  /// What counted as progress last time, and when it last changed.
  Progress _progress{-1, -1, 0, 0};
  /// The most followers gathered since the last step of `_progress`.
  int _mostFollowing = 0;
  /// Where the leader stood at the last progress, and how far from it a walk counts as progress.
  engine::Vec3 _progressPlace{0.0f};
  static constexpr float kProgressDistance = 8.0f;
  /// When the last progress other than walking was made, and how long walking alone counts.
  double _workTime = 0.0;
  static constexpr double kWalkingSeconds = 60.0;
  double _progressTime = 0.0;

  // The searches' and the choices' lists, kept for their storage: the pilot chooses every frame.
  mutable std::vector<Building*> _jobBuildings, _moneyBuildings, _zoneBuildings;
  mutable std::vector<::LandBuyArea*> _moneyPlots;
  mutable std::vector<ColorPickupView*> _zonePickups;
  mutable std::vector<Job> _ready, _waiting;
  mutable std::vector<GroundZone> _zones;
  std::vector<Building*> _buildings;
  std::vector<::LandBuyArea*> _plots;
  std::vector<ColorPickupView*> _pickups;
  std::vector<std::pair<float, engine::Vec3>> _free, _refused;
};

}  // namespace Source::Controllers
