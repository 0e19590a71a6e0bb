#pragma once
/// What a player sees at one moment: the objects whose position the main camera draws inside the
/// screen, the HUD and the tutorial's arrow. The sighted autopilot decides from these alone (and
/// from what it remembers of earlier ones), never from the level's objects themselves. Positions
/// are world positions of what is on screen: the ground point a player's eye reads from the picture.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Source/Controllers/GroundZone.h"
#include "Source/Enums/EWorkerTypes.h"
#include "Source/UI/Goal.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace Source::Controllers {

struct ScreenSnapshot {
  using EWorkerTypes = Source::Enums::EWorkerTypes;

  /// A task line of the HUD and its tick.
  struct Task {
    std::string text;
    bool done = false;
  };
  /// A pickup zone with its trade's sign and the label above it: "2/5" taken in out of needed.
  /// The label floats high over the zone: a zone near the screen's edge may be seen without it.
  struct Demand {
    engine::Vec3 zone{0.0f};
    EWorkerTypes trade = EWorkerTypes::NONE;
    /// Whether the label was read; the counts are 0 when it was not.
    bool counted = false;
    int current = 0, target = 0;
    GroundZone trigger;
    /// Workers missing as the label reads; none when it was not read.
    std::optional<int> Remain() const { return counted ? std::optional<int>(target - current) : std::nullopt; }
  };
  /// A building standing in the town, with the ground it covers. While the leader carries a
  /// trade, a building that still needs that trade glows.
  struct Building {
    engine::Vec3 position{0.0f};
    GroundZone footprint;
    bool glows = false;
    /// The trade the leader carried when it was seen (NONE: its glow tells nothing).
    EWorkerTypes seenCarrying = EWorkerTypes::NONE;
    /// Whether the glow tells that it needs `trade`, or that it needs none of it; none when it cannot tell.
    std::optional<bool> Needs(EWorkerTypes trade) const {
      if (trade == EWorkerTypes::NONE || seenCarrying != trade) return std::nullopt;
      return glows;
    }
  };
  /// A building's money label, "12/50$": what it holds out of what it can hold.
  struct Store {
    engine::Vec3 position{0.0f};
    int current = 0, cap = 0;
  };
  /// An upgrade or land button with its price; a button the money cannot pay for looks disabled.
  struct Offer {
    engine::Vec3 position{0.0f};
    engine::Vec2 screen{0.0f};
    int price = 0;
    bool affordable = false;
    engine::Ref<engine::Button> button;
  };
  /// A worker walking about (free) or trailing the leader (following).
  struct Worker {
    engine::Vec3 position{0.0f};
    EWorkerTypes trade = EWorkerTypes::NONE;
    bool following = false;
  };
  /// A goal marker of the HUD: for a target in view, the target itself; for one out of view, the
  /// ground under its pin at the screen's edge, a point on the way (a player reads the way from
  /// the pin, not how far it is).
  struct Marker {
    Source::UI::GoalKind kind = Source::UI::GoalKind::NeededBuilding;
    EWorkerTypes trade = EWorkerTypes::NONE;
    bool onScreen = false;
    engine::Vec3 point{0.0f};
  };
  /// The finish's floor button, lit once the level may be left.
  struct Finish {
    engine::Vec3 button{0.0f};
    bool open = false;
  };

  /// Real (unscaled) seconds when it was seen.
  double time = 0.0;
  /// The leader, whom the camera follows.
  engine::Vec3 leader{0.0f};
  /// The camera's view and projection and the screen's size, to tell whether a remembered place
  /// lies in this view.
  engine::Mat4 viewProjection{1.0f};
  float width = 0.0f, height = 0.0f;
  /// The way the camera looks, along the ground (unit length).
  engine::Vec3 viewForward{0.0f, 0.0f, 1.0f};

  // The HUD.
  EWorkerTypes carried = EWorkerTypes::NONE;
  int money = 0;
  std::vector<Task> tasks;
  /// The HUD's hint that every task is done and the car waits.
  bool findTheCar = false;

  // Overlays.
  /// A tutorial card is shown, and whether it is one that waits for a tap.
  bool card = false, cardWaitsForTap = false;
  /// Where the tutorial's arrow leads, read as a point on the ground: the point it hovers over, or
  /// (held at the screen's edge) the ground under it, on the way to what it points at.
  std::optional<engine::Vec3> arrow;
  /// Whether the arrow hovers over its target on screen (then `arrow` is the target itself).
  bool arrowOverTarget = false;
  bool winScreen = false;

  // The town on screen.
  std::vector<Demand> demands;
  std::vector<Building> buildings;
  std::vector<Store> stores;
  std::vector<Offer> offers;
  std::vector<Worker> workers;
  std::optional<Finish> finish;
  /// The HUD's goal markers, most important first.
  std::vector<Marker> markers;
  /// The centres of the walkable areas on screen, and of the one the leader stands on.
  std::vector<engine::Vec3> areas;
  /// The centres of all the town's walkable areas: the lie of its streets, seen or not yet.
  std::vector<engine::Vec3> town;

  /// The first marker of `kind` (for `trade`, unless any trade will do), or none.
  const Marker* FindMarker(Source::UI::GoalKind kind, std::optional<EWorkerTypes> trade = std::nullopt) const {
    auto it = std::find_if(markers.begin(), markers.end(),
                           [&](const Marker& m) { return m.kind == kind && (!trade || m.trade == *trade); });
    return it == markers.end() ? nullptr : &*it;
  }

  /// Whether this view showed the world point (inside its edges by `margin`, a share of the screen).
  bool Shows(const engine::Vec3& world, float margin = 0.05f) const {
    const engine::Vec4 clip = viewProjection * engine::Vec4(world, 1.0f);
    if (clip.w <= 0.0f) return false;
    const float x = clip.x / clip.w, y = clip.y / clip.w;
    const float edge = 1.0f - 2.0f * margin;
    return x >= -edge && x <= edge && y >= -edge && y <= edge;
  }
};

}  // namespace Source::Controllers
