#pragma once
/// Where a marker for a world target goes on screen. A target inside the markers' area and clear of
/// what they keep off keeps its own point. Any other (off the side, under a HUD panel, or behind
/// the camera) gets a point on the line from where the way starts (the leader) towards the target:
/// where the line leaves the area, or, when something lies there, the nearer point where the line
/// first meets it; and the direction of that line for its arrow. Screen points are pixels from
/// the bottom-left corner, as the camera's world-to-screen and the UI give them.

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
  /// Moves an edge marker that stands closer than `spacing` to one placed before it sideways, across
  /// its way (one spacing, then two, each side in turn), to the first spot inside `area` that is
  /// clear of `keepOff` and of the others; it stays where it is when there is none.
  static void KeepApart(EdgePlacement& placement, const std::vector<engine::Vec2>& placed, float spacing,
                        const engine::ScreenRect& area, const std::vector<engine::ScreenRect>& keepOff);
  /// Whether `p` lies inside `r` (its edges count as outside).
  static bool Inside(const engine::ScreenRect& r, const engine::Vec2& p);
};

}  // namespace Source::UI
