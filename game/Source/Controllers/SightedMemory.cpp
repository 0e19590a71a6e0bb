#include "Source/Controllers/SightedMemory.h"

#include <algorithm>
#include <cmath>

namespace Source::Controllers {

using engine::Vec3;

namespace {
float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// Brings a list of remembered things up to date with what one view shows: the things seen now
/// replace those remembered at the same place (within `same` metres), and a remembered thing
/// whose place the view shows without it is gone. `place` gives where a thing is looked for.
template <class T, class Place>
void Update(std::vector<SightedMemory::Seen<T>>& memory, const std::vector<T>& seen, const ScreenSnapshot& view,
            float same, Place place) {
  std::erase_if(memory, [&](const SightedMemory::Seen<T>& m) {
    if (!view.Shows(place(m.thing))) return false;
    return std::none_of(seen.begin(), seen.end(), [&](const T& t) { return Flat(place(t), place(m.thing)) < same; });
  });
  for (const T& t : seen) {
    auto it = std::find_if(memory.begin(), memory.end(),
                           [&](const SightedMemory::Seen<T>& m) { return Flat(place(m.thing), place(t)) < same; });
    if (it != memory.end()) {
      *it = {t, view.time};
    } else {
      memory.push_back({t, view.time});
    }
  }
}
}  // namespace

void SightedMemory::RememberDemands(const ScreenSnapshot& s) {
  const auto seenAt = [&](const Vec3& zone) {
    return std::find_if(s.demands.begin(), s.demands.end(),
                        [&](const ScreenSnapshot::Demand& d) { return Flat(d.zone, zone) < 1.0f; });
  };
  // A zone whose place is in view and not there any more is gone (its stage was built).
  std::erase_if(_demands, [&](const Seen<ScreenSnapshot::Demand>& m) {
    return s.Shows(m.thing.zone) && seenAt(m.thing.zone) == s.demands.end();
  });
  for (const ScreenSnapshot::Demand& d : s.demands) {
    auto it = std::find_if(_demands.begin(), _demands.end(),
                           [&](const Seen<ScreenSnapshot::Demand>& m) { return Flat(m.thing.zone, d.zone) < 1.0f; });
    if (it == _demands.end()) {
      _demands.push_back({d, s.time});
    } else if (d.counted || it->thing.trade != d.trade) {
      *it = {d, s.time};
    } else {
      // The zone seen without its label: the counts read last stay, if the trade is the same.
      it->time = s.time;
    }
  }
}

void SightedMemory::Remember(const ScreenSnapshot& s) {
  if (s.width <= 0.0f) return;
  RememberDemands(s);
  Update(_buildings, s.buildings, s, 1.0f, [](const ScreenSnapshot::Building& b) { return b.position; });
  Update(_stores, s.stores, s, 1.0f, [](const ScreenSnapshot::Store& b) { return b.position + Vec3(0, 7, 0); });
  Update(_offers, s.offers, s, 1.0f, [](const ScreenSnapshot::Offer& o) { return o.position; });
  // Free workers: the view replaces all the sightings it covers, and old ones fade.
  std::erase_if(_freeWorkers, [&](const Seen<ScreenSnapshot::Worker>& w) {
    return s.Shows(w.thing.position) || s.time - w.time > kWorkerSeconds;
  });
  for (const ScreenSnapshot::Worker& w : s.workers) {
    if (!w.following) _freeWorkers.push_back({w, s.time});
  }
  if (s.finish) _finish = s.finish;
  if (!s.tasks.empty()) _tasks = s.tasks;
  for (const Vec3& centre : s.areas) {
    auto it = std::find_if(_areas.begin(), _areas.end(), [&](const Seen<Vec3>& a) { return Flat(a.thing, centre) < 0.5f; });
    if (it != _areas.end()) {
      it->time = s.time;
    } else {
      _areas.push_back({centre, s.time});
    }
  }
}

std::optional<double> SightedMemory::AreaSeen(const Vec3& centre) const {
  for (const Seen<Vec3>& a : _areas) {
    if (Flat(a.thing, centre) < 0.5f) return a.time;
  }
  return std::nullopt;
}

const SightedMemory::Seen<ScreenSnapshot::Building>* SightedMemory::BuildingNear(const Vec3& p, float reach) const {
  const Seen<ScreenSnapshot::Building>* best = nullptr;
  for (const auto& b : _buildings) {
    const float d = Flat(b.thing.position, p);
    if (d < reach) {
      reach = d;
      best = &b;
    }
  }
  return best;
}

std::optional<int> SightedMemory::Remain(const Seen<ScreenSnapshot::Demand>& demand) const {
  const std::optional<int> label = demand.thing.Remain();
  const Seen<ScreenSnapshot::Building>* building = BuildingNear(demand.thing.zone, kZoneReach);
  if (!building || (label && building->time <= demand.time)) return label;
  const std::optional<bool> needs = building->thing.Needs(demand.thing.trade);
  if (!needs) return label;
  if (!*needs) return 0;
  return label ? std::optional<int>(std::max(*label, 1)) : std::nullopt;
}

bool SightedMemory::Wanted(const Seen<ScreenSnapshot::Demand>& demand) const {
  const std::optional<int> remain = Remain(demand);
  return !remain || *remain > 0;
}

}  // namespace Source::Controllers
