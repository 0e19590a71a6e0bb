#include "Source/UI/ScreenEdgePlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Source::UI {

using engine::ScreenRect;
using engine::Vec2;

namespace {
/// Where the line from `o` along `d` enters `r` (the larger of the slabs' near ends).
float Entry(const ScreenRect& r, const Vec2& o, const Vec2& d) {
  float t = -std::numeric_limits<float>::max();
  const float lo[2] = {r.x, r.y}, hi[2] = {r.x + r.width, r.y + r.height};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0.0f) continue;
    const float a = (lo[axis] - o[axis]) / d[axis], b = (hi[axis] - o[axis]) / d[axis];
    t = std::max(t, std::min(a, b));
  }
  return t;
}
}  // namespace

bool ScreenEdgePlacement::Inside(const ScreenRect& r, const Vec2& p) {
  return p.x > r.x && p.x < r.x + r.width && p.y > r.y && p.y < r.y + r.height;
}

EdgePlacement ScreenEdgePlacement::Place(const engine::Vec3& projected, const Vec2& screenSize, const ScreenRect& area,
                                         Vec2 from, const std::vector<ScreenRect>& keepOff) {
  const float left = area.x, right = area.x + area.width, bottom = area.y, top = area.y + area.height;
  Vec2 p(projected.x, projected.y);
  const auto clear = [&](const Vec2& q) {
    return std::none_of(keepOff.begin(), keepOff.end(), [&](const ScreenRect& r) { return Inside(r, q); });
  };
  if (projected.z > 0.0f && p.x >= left && p.x <= right && p.y >= bottom && p.y <= top && clear(p)) {
    return EdgePlacement{true, p, -90.0f};
  }
  // Behind the camera the projection comes out mirrored through the screen's centre.
  if (projected.z <= 0.0f) p = screenSize - p;
  from = Vec2(std::clamp(from.x, left, right), std::clamp(from.y, bottom, top));
  Vec2 d = p - from;
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || !(glm::length(d) > 1e-3f)) d = Vec2(0.0f, -1.0f);
  d = glm::normalize(d);
  // Where the line leaves the area...
  float t = std::numeric_limits<float>::max();
  if (d.x > 0.0f) t = std::min(t, (right - from.x) / d.x);
  if (d.x < 0.0f) t = std::min(t, (left - from.x) / d.x);
  if (d.y > 0.0f) t = std::min(t, (top - from.y) / d.y);
  if (d.y < 0.0f) t = std::min(t, (bottom - from.y) / d.y);
  // ...or, before that, where it first meets something to keep off.
  for (const ScreenRect& r : keepOff) {
    if (Inside(r, from)) continue;  // no way out of it along the line: ignored
    const float entry = Entry(r, from, d);
    if (entry >= 0.0f && entry < t && Inside(r, from + d * (entry + 1e-3f))) t = entry;
  }
  const Vec2 at = from + d * t;
  return EdgePlacement{false, Vec2(std::clamp(at.x, left, right), std::clamp(at.y, bottom, top)),
                       glm::degrees(std::atan2(d.y, d.x))};
}

void ScreenEdgePlacement::KeepApart(EdgePlacement& placement, const std::vector<Vec2>& placed, float spacing,
                                    const ScreenRect& area, const std::vector<ScreenRect>& keepOff) {
  const auto apart = [&](const Vec2& q) {
    return std::all_of(placed.begin(), placed.end(), [&](const Vec2& o) { return glm::length(q - o) >= spacing; });
  };
  if (placement.onScreen || apart(placement.position)) return;
  const float a = glm::radians(placement.angleDegrees);
  const Vec2 across(-std::sin(a), std::cos(a));
  for (const float steps : {1.0f, -1.0f, 2.0f, -2.0f}) {
    Vec2 q = placement.position + across * (steps * spacing);
    q = Vec2(std::clamp(q.x, area.x, area.x + area.width), std::clamp(q.y, area.y, area.y + area.height));
    const bool clear =
        std::none_of(keepOff.begin(), keepOff.end(), [&](const ScreenRect& r) { return Inside(r, q); });
    if (clear && apart(q)) {
      placement.position = q;
      return;
    }
  }
}

}  // namespace Source::UI
