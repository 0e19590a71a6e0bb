#include "Source/Controllers/SightedPlanner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Source/Controllers/LabelNumbers.h"
#include "Source/Controllers/ZoneDetour.h"
#include "engine/assets/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

namespace Source::Controllers {

using engine::Vec3;
using Source::Enums::EWorkerTypes;

namespace {
float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// A trigger grown by the leader's half-width: the leader's body reaches in before its centre.
GroundZone Grown(const GroundZone& z) {
  constexpr float kReach = 0.5f;
  return GroundZone{z.min - Vec3(kReach, 0.0f, kReach), z.max + Vec3(kReach, 0.0f, kReach)};
}

}  // namespace

void SightedPlanner::Reset() {
  _job.reset();
  _tried.clear();
  _overridesCarried = false;
  _emptied.clear();
  _inspected.clear();
  _progress.clear();
  _progressTime = -1.0;
  _exploring.reset();
}

bool SightedPlanner::MoneyWanted(const ScreenSnapshot& s, const SightedMemory& memory) const {
  // A tutorial card may be waiting for the leader to collect.
  if (s.card) return true;
  // A task that asks for money, "Earn 500$", not ticked yet.
  for (const ScreenSnapshot::Task& t : memory.Tasks()) {
    if (t.done || t.text.find('$') == std::string::npos) continue;
    const std::vector<int> n = LabelNumbers(t.text);
    if (!n.empty() && s.money < n.back()) return true;
  }
  for (const auto& offer : memory.Offers()) {
    if (s.money < offer.thing.price) return true;
  }
  return false;
}

std::optional<Vec3> SightedPlanner::StoreToVisit(const ScreenSnapshot& s, const SightedMemory& memory,
                                                 bool anyStore) {
  // Walking in empties a store: one reached is emptied, whatever its label read before, until
  // the label is read again.
  for (const auto& store : memory.Stores()) {
    if (Flat(store.thing.position, s.leader) < kStoreReached) _emptied.emplace_back(store.thing.position, s.time);
  }
  const auto emptiedSince = [&](const SightedMemory::Seen<ScreenSnapshot::Store>& store) {
    return std::any_of(_emptied.begin(), _emptied.end(), [&](const auto& e) {
      return Flat(e.first, store.thing.position) < 1.0f && e.second >= store.time;
    });
  };
  std::erase_if(_emptied, [&](const auto& e) { return s.time - e.second > kEmptiedSeconds; });
  std::optional<Vec3> best;
  float nearest = std::numeric_limits<float>::max();
  for (const auto& store : memory.Stores()) {
    if (emptiedSince(store) || store.thing.cap <= 0 || store.thing.current < store.thing.cap) continue;
    const float d = Flat(store.thing.position, s.leader);
    if (d < nearest) {
      nearest = d;
      best = store.thing.position;
    }
  }
  if (best || !anyStore) return best;
  // None was full when last seen: the one seen longest ago has had the longest to fill.
  double oldest = std::numeric_limits<double>::max();
  for (const auto& store : memory.Stores()) {
    if (store.time < oldest && Flat(store.thing.position, s.leader) > 4.0f && !emptiedSince(store)) {
      oldest = store.time;
      best = store.thing.position;
    }
  }
  return best;
}

SightedPlanner::Job SightedPlanner::ChooseJob(const ScreenSnapshot& s, const SightedMemory& memory) {
  using Demand = SightedMemory::Seen<ScreenSnapshot::Demand>;
  std::vector<const Demand*> wanted;
  for (const auto& d : memory.Demands()) {
    if (memory.Wanted(d)) wanted.push_back(&d);
  }
  const auto same = [](const Demand& d, const std::pair<Vec3, EWorkerTypes>& job) {
    return d.thing.trade == job.second && Flat(d.thing.zone, job.first) < 1.0f;
  };
  // The work under way is kept while it is wanted.
  if (_job) {
    for (const Demand* d : wanted) {
      if (same(*d, *_job)) return Job{d};
    }
    _job.reset();
    _overridesCarried = false;
  }
  // Work that stalled lately is passed over, unless nothing else is left.
  std::erase_if(_tried, [&](const auto& t) { return s.time - t.second > kTriedSeconds; });
  const auto tried = [&](const Demand* d) {
    return std::any_of(_tried.begin(), _tried.end(), [&](const auto& t) { return same(*d, t.first); });
  };
  if (std::all_of(wanted.begin(), wanted.end(), tried)) _tried.clear();
  // The carried trade's work first, then work for a trade whose workers are in sight or were
  // lately, the nearer first.
  const auto rank = [&](const Demand* d) {
    const EWorkerTypes trade = d->thing.trade;
    const bool known =
        std::any_of(s.workers.begin(), s.workers.end(), [&](const auto& w) { return w.trade == trade; }) ||
        std::any_of(memory.FreeWorkers().begin(), memory.FreeWorkers().end(),
                    [&](const auto& w) { return w.thing.trade == trade; });
    const float order = trade == s.carried && !_overridesCarried ? 0.0f : (known ? 1.0e4f : 2.0e4f);
    return order + Flat(d->thing.zone, s.leader);
  };
  const Demand* best = nullptr;
  for (const Demand* d : wanted) {
    if (!tried(d) && (!best || rank(d) < rank(best))) best = d;
  }
  if (best) _job = std::make_pair(best->thing.zone, best->thing.trade);
  return Job{best};
}

std::vector<GroundZone> SightedPlanner::ZonesToAvoid(const SightedMemory& memory, EWorkerTypes trade,
                                                     const Vec3* jobBuilding) const {
  std::vector<GroundZone> zones;
  for (const auto& d : memory.Demands()) {
    if (d.thing.trade != trade) zones.push_back(Grown(d.thing.trigger));
  }
  if (trade == EWorkerTypes::NONE) return zones;
  for (const auto& b : memory.Buildings()) {
    if (jobBuilding && Flat(b.thing.position, *jobBuilding) < 0.5f) continue;
    // A building that glows for the trade, or shows a zone still wanting it, would take the followers in.
    const bool wants = b.thing.Needs(trade).value_or(false) ||
                       std::any_of(memory.Demands().begin(), memory.Demands().end(), [&](const auto& d) {
                         return d.thing.trade == trade && memory.Wanted(d) &&
                                memory.BuildingNear(d.thing.zone, SightedMemory::kZoneReach) == &b;
                       });
    if (!wants) zones.push_back(Grown(b.thing.footprint));
  }
  return zones;
}

Vec3 SightedPlanner::Explore(const ScreenSnapshot& s, const SightedMemory& memory) {
  // Keep to the part chosen until it has been seen since, or for a while.
  if (_exploring) {
    const std::optional<double> seen = memory.AreaSeen(*_exploring);
    if ((!seen || *seen < _exploringSince) && s.time - _exploringSince < 30.0) return *_exploring;
  }
  // The nearest part never seen; with every part seen, the one seen least lately, weighed by the walk.
  std::optional<Vec3> best;
  double bestScore = -std::numeric_limits<double>::max();
  for (const Vec3& centre : s.town) {
    const std::optional<double> seen = memory.AreaSeen(centre);
    const double distance = Flat(centre, s.leader);
    if (distance < 3.0) continue;
    const double score = (seen ? s.time - *seen : 1.0e6) - 0.5 * distance;
    if (score > bestScore) {
      bestScore = score;
      best = centre;
    }
  }
  _exploring = best.value_or(s.leader);
  _exploringSince = s.time;
  return *_exploring;
}

std::optional<Vec3> SightedPlanner::Inspect(const ScreenSnapshot& s, const SightedMemory& memory) {
  // A building has been looked at once the view holds it from its foot to its top (and what stands
  // on it): from just in front of it, on the camera's side.
  const Vec3 top(0.0f, kBuildingHeight, 0.0f);
  const auto front = [&](const Vec3& building) { return building - s.viewForward * kLookDistance; };
  const auto lastLook = [&](const Vec3& building) {
    for (const auto& [at, time] : _inspected) {
      if (Flat(at, building) < 1.0f) return time;
    }
    return -1.0e9;
  };
  for (const auto& b : memory.Buildings()) {
    if (!s.Shows(b.thing.position, 0.02f) || !s.Shows(b.thing.position + top, 0.02f)) continue;
    std::erase_if(_inspected, [&](const auto& i) { return Flat(i.first, b.thing.position) < 1.0f; });
    _inspected.emplace_back(b.thing.position, s.time);
  }
  std::optional<Vec3> best;
  double oldest = s.time - kInspectAgainSeconds;
  for (const auto& b : memory.Buildings()) {
    const double look = lastLook(b.thing.position);
    if (look < oldest) {
      oldest = look;
      best = front(b.thing.position);
    }
  }
  return best;
}

void SightedPlanner::WatchProgress(const ScreenSnapshot& s, const SightedMemory& memory, int followers,
                                   const std::string& doing) {
  // Progress: a label counting up, a task ticked, money changing, more followers than ever since.
  int delivered = 0, ticked = 0;
  for (const auto& d : memory.Demands()) delivered += d.thing.current;
  for (const auto& t : memory.Tasks()) ticked += t.done ? 1 : 0;
  const std::string progress =
      fmt::format("{0}/{1}/{2}/{3}", delivered, memory.Demands().size(), ticked, s.money);
  if (progress != _progress || _progressTime < 0.0) {
    _progress = progress;
    _mostFollowers = followers;
    _progressTime = s.time;
    return;
  }
  if (followers > _mostFollowers) {
    _mostFollowers = followers;
    _progressTime = s.time;
    return;
  }
  if (s.time - _progressTime < kStallSeconds) return;
  // The work under way is set aside for a while; what comes next is done even with another trade in hand.
  if (_job) _tried.emplace_back(*_job, s.time);
  _job.reset();
  _overridesCarried = s.carried != EWorkerTypes::NONE;
  _exploring.reset();
  engine::Log::Info(fmt::format("AutoPilot (sighted): no progress for {0:.0f} s while {1}; the leader at ({2:.1f}, "
                                "{3:.1f}) carries {4} with {5} following; trying other work",
                                s.time - _progressTime, doing, s.leader.x, s.leader.z, engine::EnumName(s.carried),
                                followers));
  _progressTime = s.time;
}

SightedPlanner::Plan SightedPlanner::Decide(const ScreenSnapshot& s, const SightedMemory& memory) {
  using Source::UI::GoalKind;
  Plan plan;
  if (s.width <= 0.0f || s.winScreen || (s.card && s.cardWaitsForTap)) return plan;
  int followers = 0;
  for (const auto& w : s.workers) followers += w.following && w.trade == s.carried ? 1 : 0;
  plan.leading = followers > 0;
  // The way round the zones to avoid and round the buildings, whose ground cannot be walked on.
  const auto walk = [&](const Vec3& target, std::vector<GroundZone> zones, std::string doing) {
    for (const auto& b : memory.Buildings()) zones.push_back(Grown(b.thing.footprint));
    plan.target = ZoneDetour::Next(_engine, s.leader, target, zones);
    plan.doing = std::move(doing);
  };
  const auto done = [&] {
    WatchProgress(s, memory, followers, plan.doing);
    return plan;
  };
  // A lit button on screen is tapped, one at a time.
  for (const auto& offer : s.offers) {
    if (offer.affordable && offer.button && s.time - _lastTap > 1.0) {
      plan.tap = offer.button;
      plan.tapAt = offer.screen;
      _lastTap = s.time;
      break;
    }
  }
  // Every task done: the finish.
  const auto& tasks = memory.Tasks();
  const bool allDone =
      !tasks.empty() && std::all_of(tasks.begin(), tasks.end(), [](const auto& t) { return t.done; });
  const ScreenSnapshot::Marker* finish = s.FindMarker(GoalKind::Finish);
  if (s.findTheCar || allDone || finish) {
    const std::vector<GroundZone> zones = ZonesToAvoid(memory, EWorkerTypes::NONE, nullptr);
    // The finish stays open when a task comes undone (money spent under the sum to earn), but the car
    // will not go until the task is done again: money waiting in a store is fetched first.
    if (!allDone && !tasks.empty() && MoneyWanted(s, memory)) {
      if (std::optional<Vec3> store = StoreToVisit(s, memory, true)) {
        walk(*store, zones, "fetching money for a task that came undone");
        return done();
      }
    }
    if (memory.Finish()) {
      walk(memory.Finish()->button, zones, "walking to the finish");
    } else if (finish) {
      walk(finish->point, zones, "following the marker to the finish");
    } else if (s.arrow) {
      walk(*s.arrow, zones, "following the arrow to the finish");
    } else {
      walk(Explore(s, memory), zones, "looking for the finish");
    }
    return done();
  }
  // The markers of the carried trade: the building that needs it and free workers of it. A zone
  // marker means the leader should take another trade.
  const ScreenSnapshot::Marker* needingBuilding =
      s.carried == EWorkerTypes::NONE ? nullptr : s.FindMarker(GoalKind::NeededBuilding, s.carried);
  const ScreenSnapshot::Marker* freeMarker =
      s.carried == EWorkerTypes::NONE ? nullptr : s.FindMarker(GoalKind::FreeWorkers, s.carried);
  const ScreenSnapshot::Marker* zoneMarker = s.FindMarker(GoalKind::PickupZone);
  // An upgrade or a plot seen before that the money now pays for: back to where it can be tapped.
  for (const auto& offer : memory.Offers()) {
    if (offer.thing.price <= s.money && !s.Shows(offer.thing.position, 0.15f)) {
      walk(offer.thing.position - s.viewForward * 5.0f, ZonesToAvoid(memory, s.carried, nullptr),
           fmt::format("going back to an offer of {0}$", offer.thing.price));
      return done();
    }
  }
  const Job job = ChooseJob(s, memory);
  const bool carriedWanted = s.carried != EWorkerTypes::NONE &&
                             (needingBuilding || (job.demand && job.demand->thing.trade == s.carried));
  // Money from the stores, when wanted and no trade is carried, or when there is nothing else to do.
  const bool idle = !job.demand && !carriedWanted && !zoneMarker;
  if ((idle || s.carried == EWorkerTypes::NONE) && MoneyWanted(s, memory)) {
    if (std::optional<Vec3> store = StoreToVisit(s, memory, idle)) {
      walk(*store, ZonesToAvoid(memory, EWorkerTypes::NONE, nullptr), "fetching money");
      return done();
    }
  }
  // 1. The trade to work with: the one carried while something needs it, else a zone's.
  if (!carriedWanted || _overridesCarried) {
    if (job.demand && job.demand->thing.trade != s.carried) {
      walk(job.demand->thing.zone, ZonesToAvoid(memory, EWorkerTypes::NONE, nullptr),
           "taking the trade " + std::string(engine::EnumName(job.demand->thing.trade)));
      return done();
    }
    if (!job.demand && zoneMarker) {
      walk(zoneMarker->point, ZonesToAvoid(memory, zoneMarker->trade, nullptr),
           "following the marker to the zone of " + std::string(engine::EnumName(zoneMarker->trade)));
      return done();
    }
  }
  if (!carriedWanted && !job.demand) {
    if (s.arrow) {
      walk(*s.arrow, {}, "following the tutorial's arrow");
    } else if (std::optional<Vec3> spot = Inspect(s, memory)) {
      walk(*spot, ZonesToAvoid(memory, s.carried, nullptr), "looking at a building");
    } else {
      walk(Explore(s, memory), ZonesToAvoid(memory, s.carried, nullptr), "exploring");
    }
    return done();
  }
  // 2. Carrying the trade: free workers of it, then the building.
  const EWorkerTypes trade = s.carried;
  const std::string name(engine::EnumName(trade));
  const bool jobForTrade = job.demand && job.demand->thing.trade == trade;
  const auto* seenBuilding =
      jobForTrade ? memory.BuildingNear(job.demand->thing.zone, SightedMemory::kZoneReach) : nullptr;
  std::optional<Vec3> site;
  if (seenBuilding) {
    site = seenBuilding->thing.position;
  } else if (needingBuilding) {
    site = needingBuilding->point;
  } else if (jobForTrade) {
    site = job.demand->thing.zone;
  }
  const std::optional<int> remain = jobForTrade ? memory.Remain(*job.demand) : std::nullopt;
  const std::vector<GroundZone> zones = ZonesToAvoid(memory, trade, site ? &*site : nullptr);
  const auto inZone = [&](const Vec3& p) {
    return std::any_of(zones.begin(), zones.end(), [&](const GroundZone& z) { return z.Contains(p); });
  };
  // Free workers of the trade: in sight, else the marker's group, else where some were seen lately.
  std::optional<Vec3> gather;
  bool inSight = false;
  float nearestDistance = std::numeric_limits<float>::max();
  const auto consider = [&](const Vec3& p) {
    const float d = Flat(p, s.leader);
    if (!inZone(p) && d < nearestDistance) {
      nearestDistance = d;
      gather = p;
    }
  };
  for (const auto& w : s.workers) {
    if (!w.following && w.trade == trade) consider(w.position);
  }
  inSight = gather.has_value();
  if (!gather && freeMarker) gather = freeMarker->point;
  if (!gather) {
    for (const auto& w : memory.FreeWorkers()) {
      if (w.thing.trade == trade) consider(w.thing.position);
    }
  }
  // Enough followers: as many as the label asks for; when it was not read, as many as are in sight.
  const bool enough = remain ? followers >= *remain : (followers > 0 && !inSight) || followers >= 20;
  if (site && (enough || (followers > 0 && !gather))) {
    walk(*site, zones, fmt::format("bringing {0} {1} to the building", followers, name));
  } else if (gather) {
    walk(*gather, zones,
         fmt::format("gathering {0} ({1} following, {2} wanted)", name, followers,
                     remain ? std::to_string(*remain) : std::string("some")));
  } else {
    walk(Explore(s, memory), zones, "looking for free " + name);
  }
  return done();
}

}  // namespace Source::Controllers
