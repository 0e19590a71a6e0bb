#pragma once
/// What the sighted autopilot remembers of the town from the snapshots it has seen: the pickup
/// zones with their labels, the buildings, money stores, offers and the finish where it last saw
/// them, where it saw free workers of each trade lately, when it last saw each part of the town,
/// and the task list. A remembered thing that a later view shows gone is forgotten; workers walk
/// on, so sightings of them fade after a while.

#include <optional>
#include <vector>

#include "Source/Controllers/ScreenSnapshot.h"

namespace Source::Controllers {

class SightedMemory {
 public:
  using EWorkerTypes = Source::Enums::EWorkerTypes;
  /// Seconds a sighting of a free worker is trusted.
  static constexpr double kWorkerSeconds = 25.0;
  /// How far from its building's centre a pickup zone stands at most.
  static constexpr float kZoneReach = 7.0f;

  template <class T>
  struct Seen {
    T thing;
    double time = 0.0;
  };

  /// Takes in one snapshot.
  void Remember(const ScreenSnapshot& s);
  /// Forgets everything: a new town.
  void Forget() { *this = SightedMemory{}; }

  const std::vector<Seen<ScreenSnapshot::Demand>>& Demands() const { return _demands; }
  const std::vector<Seen<ScreenSnapshot::Building>>& Buildings() const { return _buildings; }
  const std::vector<Seen<ScreenSnapshot::Store>>& Stores() const { return _stores; }
  const std::vector<Seen<ScreenSnapshot::Offer>>& Offers() const { return _offers; }
  const std::vector<Seen<ScreenSnapshot::Worker>>& FreeWorkers() const { return _freeWorkers; }
  const std::optional<ScreenSnapshot::Finish>& Finish() const { return _finish; }
  const std::vector<ScreenSnapshot::Task>& Tasks() const { return _tasks; }
  /// When the part of the town round `centre` was last on screen; none when never.
  std::optional<double> AreaSeen(const engine::Vec3& centre) const;
  /// The remembered building nearest to a point within `reach` metres, on the ground.
  const Seen<ScreenSnapshot::Building>* BuildingNear(const engine::Vec3& p, float reach) const;
  /// Workers a zone's building still needs of its trade, as the latest look tells: its label, or
  /// (seen later) the building's glow while the leader carried the trade: a building that no longer
  /// glows needs none, one that glows at least one. None: some, how many is not known.
  std::optional<int> Remain(const Seen<ScreenSnapshot::Demand>& demand) const;
  /// Whether the zone's building may still need its trade.
  bool Wanted(const Seen<ScreenSnapshot::Demand>& demand) const;

 private:
  void RememberDemands(const ScreenSnapshot& s);

  std::vector<Seen<ScreenSnapshot::Demand>> _demands;
  std::vector<Seen<ScreenSnapshot::Building>> _buildings;
  std::vector<Seen<ScreenSnapshot::Store>> _stores;
  std::vector<Seen<ScreenSnapshot::Offer>> _offers;
  std::vector<Seen<ScreenSnapshot::Worker>> _freeWorkers;
  std::optional<ScreenSnapshot::Finish> _finish;
  std::vector<ScreenSnapshot::Task> _tasks;
  std::vector<Seen<engine::Vec3>> _areas;
};

}  // namespace Source::Controllers
