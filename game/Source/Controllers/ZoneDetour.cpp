#include "Source/Controllers/ZoneDetour.h"

#include <algorithm>
#include <limits>

#include "BoundsData.h"

namespace Source::Controllers {

using engine::Vec3;

namespace {
float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z)); }
}  // namespace

Vec3 ZoneDetour::Next(engine::Engine& engine, const Vec3& leader, const Vec3& target,
                      const std::vector<GroundZone>& zones) {
  const std::vector<BoundsData*>& areas = BoundsData::AllBounds(engine);
  const auto walkable = [&](const Vec3& p) {
    return std::any_of(areas.begin(), areas.end(), [&](BoundsData* a) { return a->GetBounds().Contains(p); });
  };
  for (const GroundZone& z : zones) {
    if (z.Contains(leader) || z.Contains(target) || !z.Crosses(leader, target)) continue;
    // The corners stand a little off the zone, so that the walk along its side stays out of it.
    constexpr float kClearance = 0.6f;
    // Walking once round the zone's side costs about half its perimeter more.
    const float roundTheSide = (z.max.x - z.min.x) + (z.max.z - z.min.z);
    Vec3 best = target;
    float bestLength = std::numeric_limits<float>::max();
    for (float x : {z.min.x - kClearance, z.max.x + kClearance}) {
      for (float zc : {z.min.z - kClearance, z.max.z + kClearance}) {
        const Vec3 corner(x, leader.y, zc);
        // The corner the leader stands at is no step forward; one off the walkable ground cannot be
        // reached; one in another zone is no way round, unless that zone holds the target too.
        if (Flat(leader, corner) < 0.5f || !walkable(corner) || z.Crosses(leader, corner) ||
            std::any_of(zones.begin(), zones.end(), [&](const GroundZone& other) {
              return other.Contains(corner) && !other.Contains(target);
            }))
          continue;
        const float onward = Flat(corner, target) + (z.Crosses(corner, target) ? roundTheSide : 0.0f);
        const float length = Flat(leader, corner) + onward;
        if (length < bestLength) {
          bestLength = length;
          best = corner;
        }
      }
    }
    return best;
  }
  return target;
}

}  // namespace Source::Controllers
