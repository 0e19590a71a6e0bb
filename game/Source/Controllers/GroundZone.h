#pragma once
/// A rectangle of ground on the x-z plane that an autopilot keeps the leader out of (a trigger it
/// must not step into), with the tests the walk round it needs.

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Math.h"

namespace Source::Controllers {

struct GroundZone {
  engine::Vec3 min{0.0f}, max{0.0f};

  /// Whether `p` lies strictly inside, on x and z.
  bool Contains(const engine::Vec3& p) const { return p.x > min.x && p.x < max.x && p.z > min.z && p.z < max.z; }

  /// Whether the segment from `a` to `b` passes through the inside (slab test on x and z).
  bool Crosses(const engine::Vec3& a, const engine::Vec3& b) const {
    float t0 = 0.0f, t1 = 1.0f;
    for (int axis : {0, 2}) {
      const float d = b[axis] - a[axis];
      if (std::fabs(d) < 1e-6f) {
        if (a[axis] <= min[axis] || a[axis] >= max[axis]) return false;
        continue;
      }
      float lo = (min[axis] - a[axis]) / d, hi = (max[axis] - a[axis]) / d;
      if (lo > hi) std::swap(lo, hi);
      t0 = std::max(t0, lo);
      t1 = std::min(t1, hi);
      if (t0 >= t1) return false;
    }
    return true;
  }
};

}  // namespace Source::Controllers
