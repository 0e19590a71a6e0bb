#include "Source/UI/GoalChooser.h"

#include <algorithm>
#include <limits>

namespace Source::UI {

using engine::Vec3;
using Source::Enums::EWorkerTypes;

namespace {
/// Distance on the ground: heights (a zone's sign, a building's floor) do not change the walk.
float Flat(const Vec3& a, const Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

std::vector<Goal> GoalChooser::Choose(const GoalSituation& s) {
  std::vector<Goal> goals;
  if (s.openFinish) {
    goals.push_back({GoalKind::Finish, EWorkerTypes::NONE, *s.openFinish});
    return goals;
  }
  const GoalSituation::Need* building = nullptr;
  if (s.carried != EWorkerTypes::NONE) {
    for (const GoalSituation::Need& need : s.needs) {
      if (need.trade != s.carried || need.remaining <= 0) continue;
      if (!building || Flat(need.position, s.leader) < Flat(building->position, s.leader)) building = &need;
    }
  }
  if (!building) {
    AddZones(s, EWorkerTypes::NONE, goals);
    return goals;
  }
  const bool room = s.following < std::min(building->remaining, kFollowLimit);
  if (room && !s.freeWorkers.empty()) goals.push_back({GoalKind::FreeWorkers, s.carried, NearestGroup(s)});
  goals.push_back({GoalKind::NeededBuilding, s.carried, building->position});
  // Nobody of the trade can be brought now: another trade can be worked on meanwhile.
  if (s.following == 0 && s.freeWorkers.empty()) AddZones(s, s.carried, goals);
  return goals;
}

void GoalChooser::AddZones(const GoalSituation& s, EWorkerTypes except, std::vector<Goal>& goals) {
  std::vector<const GoalSituation::Zone*> nearest;  // one per trade
  for (const GoalSituation::Zone& zone : s.zones) {
    if (zone.trade == except || zone.trade == EWorkerTypes::NONE) continue;
    auto same = std::find_if(nearest.begin(), nearest.end(), [&](auto* z) { return z->trade == zone.trade; });
    if (same == nearest.end()) {
      nearest.push_back(&zone);
    } else if (Flat(zone.position, s.leader) < Flat((*same)->position, s.leader)) {
      *same = &zone;
    }
  }
  std::stable_sort(nearest.begin(), nearest.end(),
                   [&](auto* a, auto* b) { return Flat(a->position, s.leader) < Flat(b->position, s.leader); });
  if (nearest.size() > static_cast<size_t>(kMostZones)) nearest.resize(kMostZones);
  for (const GoalSituation::Zone* zone : nearest) goals.push_back({GoalKind::PickupZone, zone->trade, zone->position});
}

Vec3 GoalChooser::NearestGroup(const GoalSituation& s) {
  const Vec3* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const Vec3& w : s.freeWorkers) {
    if (const float d = Flat(w, s.leader); d < best) {
      best = d;
      nearest = &w;
    }
  }
  Vec3 sum(0.0f);
  int count = 0;
  for (const Vec3& w : s.freeWorkers) {
    if (Flat(w, *nearest) > kGroupRadius) continue;
    sum += w;
    ++count;
  }
  return sum / static_cast<float>(count);
}

}  // namespace Source::UI
