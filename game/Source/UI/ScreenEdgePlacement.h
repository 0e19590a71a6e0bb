#pragma once
/// Where a marker for a world target goes on screen. A target inside the markers' area and clear of
/// what they keep off keeps its own point. Any other (off the side, under a HUD panel, or behind
/// the camera) gets a point on the line from where the way starts (the leader) towards the target,
/// and the direction of that line for its arrow: where the line leaves the area, or, when a panel
/// lies on the line before that, the point where the line meets it, slid along the panel's side as
/// far as the line would have gone on (so a marker under the task list stands at the screen's edge,
/// not beside the leader). Screen points are pixels from the bottom-left corner, as the camera's
/// world-to-screen and the UI give them.

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Screen.h"

namespace Source::UI {

struct EdgePlacement {
  bool onScreen = false;
  engine::Vec2 position{0.0f};
  /// The way to the target, in degrees counter-clockwise from the screen's right (-90, straight
  /// down, for a target in view).
  float angleDegrees = -90.0f;
};

class ScreenEdgePlacement final {
 public:
  /// `projected`: the target as the camera shows it (x, y and its depth z, negative behind the
  /// camera); `screenSize`: the screen the projection was made for; `area`: where marker centres
  /// may stand; `from`: where the way starts (kept inside `area`); `keepOff`: rectangles no marker
  /// centre may stand in (panels grown by a marker's radius, markers placed before).
  static EdgePlacement Place(const engine::Vec3& projected, const engine::Vec2& screenSize,
                             const engine::ScreenRect& area, engine::Vec2 from,
                             const std::vector<engine::ScreenRect>& keepOff);
  /// Moves a marker whose footprint (`footprintAt` its centre) overlaps one of `taken` to the
  /// nearest centre inside `area` where it overlaps none: tried on a grid of half the footprint's
  /// width and height round where it stands, nearest first, up to two footprints away. False, and
  /// the centre left as it was, when there is no such spot.
  static bool FindRoom(engine::Vec2& centre, const std::function<engine::ScreenRect(const engine::Vec2&)>& footprintAt,
                       const std::vector<engine::ScreenRect>& taken, const engine::ScreenRect& area);
  /// Whether `p` lies inside `r` (its edges count as outside).
  static bool Inside(const engine::ScreenRect& r, const engine::Vec2& p);
};

}  // namespace Source::UI
