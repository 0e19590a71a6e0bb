#pragma once
/// The sighted autopilot's mind: from one snapshot of the screen and what it remembers, what to do
/// now, as a player would reason it out. The finish once the HUD says the car waits; a lit
/// upgrade or land button on screen is tapped; money is fetched from a full store when a task or a
/// price asks for more; otherwise the work a zone's label shows undone: the trade at its zone,
/// then free workers of the trade (those in sight, else where some were seen lately), then the
/// building, round the zones and buildings that would take the trade or the followers away. With
/// nothing to go on it follows the tutorial's arrow, or explores: it heads for the part of the
/// town it has not seen, or has seen least lately.

#include <string>
#include <vector>

#include "Source/Controllers/GroundZone.h"
#include "Source/Controllers/ScreenSnapshot.h"
#include "Source/Controllers/SightedMemory.h"

namespace engine {
class Engine;
}

namespace Source::Controllers {

class SightedPlanner {
 public:
  using EWorkerTypes = Source::Enums::EWorkerTypes;

  /// Seconds without progress before the planner turns to other work.
  static constexpr double kStallSeconds = 25.0;

  struct Plan {
    /// Where to walk; none: stand still.
    std::optional<engine::Vec3> target;
    /// Followers trail the leader: walk at their pace.
    bool leading = false;
    /// A button on screen to tap now, and where it is drawn.
    engine::Ref<engine::Button> tap;
    engine::Vec2 tapAt{0.0f};
    /// What it is doing, for the log.
    std::string doing;
  };

  explicit SightedPlanner(engine::Engine& engine) : _engine(engine) {}

  Plan Decide(const ScreenSnapshot& s, const SightedMemory& memory);
  /// Drops what was planned for the town before (a new level).
  void Reset();

 private:
  /// One piece of work: a zone whose label shows workers still missing.
  struct Job {
    const SightedMemory::Seen<ScreenSnapshot::Demand>* demand = nullptr;
  };
  /// The work to do: the one under way while it is wanted, else the carried trade's, else one for
  /// a trade whose workers were seen, the nearer first; work that stalled lately comes last.
  Job ChooseJob(const ScreenSnapshot& s, const SightedMemory& memory);
  bool MoneyWanted(const ScreenSnapshot& s, const SightedMemory& memory) const;
  /// Where money waits: a full store, else (when `anyStore`) the store seen least lately.
  std::optional<engine::Vec3> StoreToVisit(const ScreenSnapshot& s, const SightedMemory& memory, bool anyStore);
  /// The ground to keep off while carrying `trade` for the job's building: zones of other trades,
  /// and buildings that need none of the trade (they would take the followers and turn them away).
  std::vector<GroundZone> ZonesToAvoid(const SightedMemory& memory, EWorkerTypes trade,
                                       const engine::Vec3* jobBuilding) const;
  /// A part of the town to look at next.
  engine::Vec3 Explore(const ScreenSnapshot& s, const SightedMemory& memory);
  /// A building to look at closely (what stands over it, an upgrade button, shows only from near
  /// by): the spot in front of the one looked at least lately, unless all were looked at lately.
  std::optional<engine::Vec3> Inspect(const ScreenSnapshot& s, const SightedMemory& memory);
  /// Watches for progress; after `kStallSeconds` without, logs it and turns to the next job.
  void WatchProgress(const ScreenSnapshot& s, const SightedMemory& memory, int followers, const std::string& doing);

  engine::Engine& _engine;
  /// The work under way (its zone and trade), and work that stalled lately with when it did.
  std::optional<std::pair<engine::Vec3, EWorkerTypes>> _job;
  std::vector<std::pair<std::pair<engine::Vec3, EWorkerTypes>, double>> _tried;
  static constexpr double kTriedSeconds = 60.0;
  /// After a stall with a trade in hand, the next work is done even if it takes another trade.
  bool _overridesCarried = false;
  std::string _progress;
  int _mostFollowers = 0;
  double _progressTime = -1.0;
  /// The part of the town being explored, and since when.
  std::optional<engine::Vec3> _exploring;
  double _exploringSince = 0.0;
  /// Buildings looked at closely, and when.
  std::vector<std::pair<engine::Vec3, double>> _inspected;
  /// Seconds after which a building is worth a close look again.
  static constexpr double kInspectAgainSeconds = 60.0;
  /// The height of a building with what stands on it, and how far in front of its centre it is
  /// looked at from (just off the ground it covers).
  static constexpr float kBuildingHeight = 5.0f, kLookDistance = 3.8f;
  /// Stores walked into, and when: emptied then.
  std::vector<std::pair<engine::Vec3, double>> _emptied;
  /// How near a store's centre the leader has walked into it, and how long an emptied store is
  /// remembered as such when its label is not read again.
  static constexpr float kStoreReached = 1.5f;
  static constexpr double kEmptiedSeconds = 30.0;
  /// When an offer was last tapped: one tap, then a look at what it did.
  double _lastTap = -10.0;
};

}  // namespace Source::Controllers
