#include "Source/UI/ScreenEdgePlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Source::UI {

using engine::ScreenRect;
using engine::Vec2;

namespace {
/// Where the line from `o` along `d` enters `r` (the larger of the slabs' near ends), and the axis
/// of the side it enters through (0: a left or right side, 1: a bottom or top).
std::pair<float, int> Entry(const ScreenRect& r, const Vec2& o, const Vec2& d) {
  float t = -std::numeric_limits<float>::max();
  int side = 0;
  const float lo[2] = {r.x, r.y}, hi[2] = {r.x + r.width, r.y + r.height};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0.0f) continue;
    const float a = (lo[axis] - o[axis]) / d[axis], b = (hi[axis] - o[axis]) / d[axis];
    if (std::min(a, b) > t) {
      t = std::min(a, b);
      side = axis;
    }
  }
  return {t, side};
}

/// How far the line from `o` along `d` goes before it first enters one of `rects` (`limit` if it
/// enters none before), and the axis of the side it meets (-1 for none).
std::pair<float, int> FirstHit(const std::vector<ScreenRect>& rects, const Vec2& o, const Vec2& d, float limit) {
  float t = limit;
  int side = -1;
  for (const ScreenRect& r : rects) {
    if (ScreenEdgePlacement::Inside(r, o)) continue;  // no way out of it along the line: ignored
    const auto [entry, axis] = Entry(r, o, d);
    if (entry >= 0.0f && entry < t && ScreenEdgePlacement::Inside(r, o + d * (entry + 1e-3f))) {
      t = entry;
      side = axis;
    }
  }
  return {t, side};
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
  float exit = std::numeric_limits<float>::max();
  if (d.x > 0.0f) exit = std::min(exit, (right - from.x) / d.x);
  if (d.x < 0.0f) exit = std::min(exit, (left - from.x) / d.x);
  if (d.y > 0.0f) exit = std::min(exit, (top - from.y) / d.y);
  if (d.y < 0.0f) exit = std::min(exit, (bottom - from.y) / d.y);
  // ...or, before that, where it first meets something to keep off. Then the marker slides along
  // that side as far as the line would have gone on, to stand as near the edge as it can.
  const auto [hit, side] = FirstHit(keepOff, from, d, exit);
  Vec2 at = from + d * hit;
  if (side >= 0) {
    const int along = 1 - side;
    const float slide = (from + d * exit)[along] - at[along];
    if (std::fabs(slide) > 1e-3f) {
      Vec2 way(0.0f);
      way[along] = slide > 0.0f ? 1.0f : -1.0f;
      at += way * FirstHit(keepOff, at, way, std::fabs(slide)).first;
    }
  }
  return EdgePlacement{false, Vec2(std::clamp(at.x, left, right), std::clamp(at.y, bottom, top)),
                       glm::degrees(std::atan2(d.y, d.x))};
}

bool ScreenEdgePlacement::FindRoom(Vec2& centre, const std::function<ScreenRect(const Vec2&)>& footprintAt,
                                   const std::vector<ScreenRect>& taken, const ScreenRect& area) {
  const auto overlap = [](const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  const auto free = [&](const Vec2& q) {
    const ScreenRect f = footprintAt(q);
    return std::none_of(taken.begin(), taken.end(), [&](const ScreenRect& r) { return overlap(f, r); });
  };
  if (free(centre)) return true;
  const ScreenRect f = footprintAt(centre);
  const Vec2 step(0.5f * f.width, 0.5f * f.height);
  // Nearest first (a footprint wider than tall steps up or down before sideways: pins stack);
  // among equally near spots, the grid's order, lower and then left first.
  // A fixed array sorted with the grid's order as the tie-break: the same order as a stable sort,
  // without the buffer one allocates.
  struct Offset {
    Vec2 by;
    int order;
  };
  std::array<Offset, 80> offsets;
  int count = 0;
  for (int j = -4; j <= 4; ++j) {
    for (int i = -4; i <= 4; ++i) {
      if (i == 0 && j == 0) continue;
      const Vec2 by(static_cast<float>(i) * step.x, static_cast<float>(j) * step.y);
      offsets[static_cast<size_t>(count)] = Offset{by, count};
      ++count;
    }
  }
  std::sort(offsets.begin(), offsets.end(), [](const Offset& a, const Offset& b) {
    const float la = glm::length(a.by), lb = glm::length(b.by);
    return la < lb || (la == lb && a.order < b.order);
  });
  const float left = area.x, right = area.x + area.width, bottom = area.y, top = area.y + area.height;
  for (const Offset& offset : offsets) {
    const Vec2 q = centre + offset.by;
    if (q.x < left || q.x > right || q.y < bottom || q.y > top) continue;
    if (free(q)) {
      centre = q;
      return true;
    }
  }
  return false;
}

}  // namespace Source::UI
