// Where a goal marker stands on a 390 x 844 portrait screen whose markers keep 30 px from each
// side (the area x 30..360, y 30..814), the way starting at the screen's centre (195, 422).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/UI/ScreenEdgePlacement.h"
#include "engine/render/Camera.h"
#include "support/SceneFixture.h"

namespace {

using engine::ScreenRect;
using engine::Vec2;
using engine::Vec3;
using Source::UI::EdgePlacement;
using Source::UI::ScreenEdgePlacement;

const Vec2 kScreen(390, 844);
const ScreenRect kArea{30, 30, 330, 784};
const Vec2 kCentre(195, 422);

struct Case {
  const char* name;
  Vec3 projected;
  std::vector<ScreenRect> keepOff;
  bool onScreen;
  Vec2 position;
  float angle;
};

TEST(ScreenEdgePlacementTest, PutsAnOffScreenTargetOnTheEdgeTowardsIt) {
  // A panel over the top of the screen, y 600 and up.
  const ScreenRect topPanel{0, 600, 390, 244};
  // A panel over the top left (x up to 300, y 500 and up), and one on the right edge (y 450..550).
  const ScreenRect cornerPanel{0, 500, 300, 344};
  const ScreenRect sidePanel{330, 450, 60, 100};
  // clang-format off
  const std::vector<Case> cases = {
    {"in view: its own point", {100, 200, 10}, {}, true, {100, 200}, -90},
    {"on the area's edge still counts as in view", {30, 814, 10}, {}, true, {30, 814}, -90},
    {"far right: the right edge, level with the centre", {5000, 422, 10}, {}, false, {360, 422}, 0},
    {"far left", {-5000, 422, 10}, {}, false, {30, 422}, 180},
    {"below", {195, -900, 10}, {}, false, {195, 30}, -90},
    // The line from (195, 422) by (300, 300) leaves at x = 360 after 165 px each way.
    {"up and right: where the line from the centre leaves", {495, 722, 10}, {}, false, {360, 587}, 45},
    {"just outside the margin", {370, 422, 10}, {}, false, {360, 422}, 0},
    // Behind the camera the projection is mirrored through (195, 422): seen at the right, it is left.
    {"behind the camera, to the left", {600, 422, -5}, {}, false, {30, 422}, 180},
    {"behind the camera, below", {195, 500, -5}, {}, false, {195, 30}, -90},
    {"in view but under a panel: where the line meets the panel", {195, 700, 10}, {topPanel}, false, {195, 600}, 90},
    {"past the panel: stopped at it, before the edge", {195, 5000, 10}, {topPanel}, false, {195, 600}, 90},
    {"a panel off the line changes nothing", {5000, 422, 10}, {topPanel}, false, {360, 422}, 0},
    // Up and right at 45 degrees the line meets the corner panel's bottom at (273, 500), 78 px up;
    // it would have left the area at x = 360, so the marker slides along the panel's bottom to there.
    {"meeting a panel's bottom: slid along it to where the line would leave",
     {5000, 5227, 10}, {cornerPanel}, false, {360, 500}, 45},
    {"and stopped by a panel in the way of the slide",
     {5000, 5227, 10}, {cornerPanel, sidePanel}, false, {330, 500}, 45},
    // Left and up at 45 degrees the line meets the corner panel's right side first: up along it.
    {"meeting a panel's side: slid up along it",
     {-4605, 5222, 10}, {ScreenRect{0, 0, 150, 470}}, false, {150, 587}, 135},
  };
  // clang-format on
  for (const Case& c : cases) {
    const EdgePlacement at = ScreenEdgePlacement::Place(c.projected, kScreen, kArea, kCentre, c.keepOff);
    EXPECT_EQ(at.onScreen, c.onScreen) << c.name;
    EXPECT_NEAR(at.position.x, c.position.x, 0.01f) << c.name;
    EXPECT_NEAR(at.position.y, c.position.y, 0.01f) << c.name;
    EXPECT_NEAR(at.angleDegrees, c.angle, 0.01f) << c.name;
  }
}

TEST(ScreenEdgePlacementTest, AWayStartingOutsideTheAreaStartsAtItsNearestPoint) {
  // The leader drawn low on the screen, under the margin: the way starts at (195, 30).
  const EdgePlacement at = ScreenEdgePlacement::Place({5000, 4835, 10}, kScreen, kArea, {195, 10}, {});
  EXPECT_FALSE(at.onScreen);
  EXPECT_NEAR(at.position.x, 360.0f, 0.01f);
  EXPECT_NEAR(at.position.y, 195.0f, 0.01f) << "165 px right and up from (195, 30)";
  EXPECT_NEAR(at.angleDegrees, 45.0f, 0.01f);
}

// A pin 100 x 60 px round its centre (badge and word) that would cover something moves to the
// nearest free spot, trying steps of half its size (50 px across, 30 px up and down).
TEST(ScreenEdgePlacementTest, APinOnAnotherOrOnAPanelMovesToTheNearestFreeSpot) {
  const auto footprint = [](const Vec2& c) { return ScreenRect{c.x - 50, c.y - 30, 100, 60}; };
  const ScreenRect pinAtTheRightEdge = footprint(Vec2(360, 422));
  struct FreeSpot {
    const char* name;
    Vec2 start;
    std::vector<ScreenRect> taken;
    ScreenRect area;
    bool found;
    Vec2 centre;
  };
  const FreeSpot cases[] = {
      {"nothing there: it stays", {195, 422}, {pinAtTheRightEdge}, kArea, true, {195, 422}},
      // Half a step either way still overlaps, and the right is off the area: one height down.
      {"on a pin at the edge: stacked under it", {360, 422}, {pinAtTheRightEdge}, kArea, true, {360, 362}},
      {"a panel under it: stacked over it", {360, 422}, {pinAtTheRightEdge, ScreenRect{300, 300, 90, 80}}, kArea, true,
       {360, 482}},
      // Up or down would take 120 px; 100 px right clears it (x 120..220, the pin then 245..345).
      {"a tall panel: beside it", {195, 422}, {ScreenRect{120, 332, 100, 180}}, kArea, true, {295, 422}},
      {"nowhere else to stand: left where it is", {360, 422}, {pinAtTheRightEdge}, ScreenRect{360, 422, 0, 0}, false,
       {360, 422}},
  };
  for (const FreeSpot& c : cases) {
    Vec2 centre = c.start;
    EXPECT_EQ(ScreenEdgePlacement::FindRoom(centre, footprint, c.taken, c.area), c.found) << c.name;
    EXPECT_NEAR(centre.x, c.centre.x, 0.01f) << c.name;
    EXPECT_NEAR(centre.y, c.centre.y, 0.01f) << c.name;
  }
}

// The same through a real camera at the origin looking along +z (60 degrees of view): points level
// with it are drawn on the screen's middle row, and the way starts at the centre.
class ScreenEdgeCameraTest : public test::SceneFixture {};

TEST_F(ScreenEdgeCameraTest, TargetsBesideAndBehindTheCameraGetTheEdgeTheyLieBeyond) {
  engine::GameObject& object = Spawn("Camera");
  auto& camera = object.AddComponent<engine::Camera>();
  camera.fieldOfView = 60.0f;
  struct Target {
    const char* name;
    Vec3 world;
    Vec2 position;
    float angle;
  };
  // clang-format off
  const std::vector<Target> targets = {
    {"ahead, far to the right", {100, 0, 10}, {360, 422}, 0},
    {"ahead, far to the left", {-100, 0, 10}, {30, 422}, 180},
    {"behind, to the left", {-5, 0, -10}, {30, 422}, 180},
    {"behind, to the right", {5, 0, -10}, {360, 422}, 0},
    {"behind and below", {0, -5, -10}, {195, 30}, -90},
  };
  // clang-format on
  for (const Target& t : targets) {
    const Vec3 projected = camera.WorldToScreenPoint(t.world, kScreen.x, kScreen.y);
    const EdgePlacement at = ScreenEdgePlacement::Place(projected, kScreen, kArea, kCentre, {});
    EXPECT_FALSE(at.onScreen) << t.name;
    EXPECT_NEAR(at.position.x, t.position.x, 0.05f) << t.name;
    EXPECT_NEAR(at.position.y, t.position.y, 0.05f) << t.name;
    EXPECT_NEAR(at.angleDegrees, t.angle, 0.01f) << t.name;
  }
  // A point ahead in the middle of the view is in view, at the centre.
  const EdgePlacement ahead = ScreenEdgePlacement::Place(camera.WorldToScreenPoint({0, 0, 10}, kScreen.x, kScreen.y),
                                                         kScreen, kArea, kCentre, {});
  EXPECT_TRUE(ahead.onScreen);
  EXPECT_NEAR(ahead.position.x, 195.0f, 0.05f);
  EXPECT_NEAR(ahead.position.y, 422.0f, 0.05f);
}

}  // namespace
