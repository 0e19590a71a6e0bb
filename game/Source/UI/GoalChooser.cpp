#include "Source/UI/GoalChooser.h"

#include <algorithm>
#include <array>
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
  Choose(s, goals);
  return goals;
}

void GoalChooser::Choose(const GoalSituation& s, std::vector<Goal>& goals) {
  goals.clear();
  if (s.openFinish) {
    goals.push_back({GoalKind::Finish, EWorkerTypes::NONE, *s.openFinish});
    return;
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
    return;
  }
  const bool room = s.following < std::min(building->remaining, kFollowLimit);
  if (room && !s.freeWorkers.empty()) goals.push_back({GoalKind::FreeWorkers, s.carried, NearestGroup(s)});
  goals.push_back({GoalKind::NeededBuilding, s.carried, building->position});
  // Nobody of the trade can be brought now: another trade can be worked on meanwhile.
  if (s.following == 0 && s.freeWorkers.empty()) AddZones(s, s.carried, goals);
}

void GoalChooser::AddZones(const GoalSituation& s, EWorkerTypes except, std::vector<Goal>& goals) {
  // One per trade, in a fixed array (there are four trades): the pins choose every frame.
  std::array<const GoalSituation::Zone*, 4> nearest{};
  size_t count = 0;
  for (const GoalSituation::Zone& zone : s.zones) {
    if (zone.trade == except || zone.trade == EWorkerTypes::NONE) continue;
    const auto end = nearest.begin() + static_cast<std::ptrdiff_t>(count);
    auto same = std::find_if(nearest.begin(), end, [&](auto* z) { return z->trade == zone.trade; });
    if (same == end) {
      if (count < nearest.size()) nearest[count++] = &zone;
    } else if (Flat(zone.position, s.leader) < Flat((*same)->position, s.leader)) {
      *same = &zone;
    }
  }
  // Nearest first, zones equally near in the order found (an insertion sort, which is stable).
  for (size_t i = 1; i < count; ++i) {
    for (size_t j = i; j > 0 && Flat(nearest[j]->position, s.leader) < Flat(nearest[j - 1]->position, s.leader); --j) {
      std::swap(nearest[j], nearest[j - 1]);
    }
  }
  count = std::min(count, static_cast<size_t>(kMostZones));
  for (size_t i = 0; i < count; ++i) goals.push_back({GoalKind::PickupZone, nearest[i]->trade, nearest[i]->position});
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
