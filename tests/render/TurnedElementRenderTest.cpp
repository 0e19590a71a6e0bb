// A turned or scaled UI element drawn with real GL: its children turn and scale with it about its
// pivot, as a pointing arrow's shaft must, instead of each turning about its own pivot.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "render/RenderFixture.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using test::PixelRect;

class TurnedElementRenderTest : public test::RenderFixture {
 protected:
  /// A 90 x 150 pointer whose pivot (its bottom middle) sits at the screen's centre, holding one
  /// yellow 24 x 60 bar that starts 60 px above that pivot.
  engine::GameObject& SpawnPointer() {
    engine::GameObject& canvas = Spawn("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    engine::GameObject& pointer = Spawn("Pointer", &canvas);
    auto& frame = pointer.AddComponent<engine::RectTransform>();
    frame.SetAnchors(Vec2(0.0f), Vec2(0.0f));
    frame.pivot = Vec2(0.5f, 0.0f);
    frame.sizeDelta = Vec2(90.0f, 150.0f);
    frame.SetAnchoredPosition(Vec2(kWidth / 2.0f, kHeight / 2.0f));
    engine::GameObject& bar = Spawn("Bar", &pointer);
    auto& barFrame = bar.AddComponent<engine::RectTransform>();
    barFrame.SetAnchors(Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f));
    barFrame.pivot = Vec2(0.5f, 0.0f);
    barFrame.sizeDelta = Vec2(24.0f, 60.0f);
    barFrame.SetAnchoredPosition(Vec2(0.0f, 60.0f));
    bar.AddComponent<engine::Image>().color = Color(1.0f, 0.76f, 0.1f);
    return pointer;
  }
  static bool Yellow(const uint8_t* p) { return test::HueNear(p, Color(1.0f, 0.76f, 0.1f), 12.0f); }
  /// A 12 x 12 box around a point given in UI pixels from the bottom-left.
  static PixelRect Around(Vec2 p) {
    const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(kHeight - p.y));
    return PixelRect{x - 6, y - 6, x + 6, y + 6};
  }
};

TEST_F(TurnedElementRenderTest, AChildTurnsAndScalesAboutItsParentsPivot) {
  SpawnCamera(Vec3(0.0f, 0.0f, -10.0f), Vec3(0.0f));
  engine::GameObject& pointer = SpawnPointer();
  const Vec2 pivot(kWidth / 2.0f, kHeight / 2.0f);
  // The bar's middle lies 90 px from the pivot along the pointer's up, times the pointer's scale:
  // turned counter-clockwise by a, up becomes (-sin a, cos a).
  struct Case {
    float degrees;
    float scale;
    Vec2 barMiddle;  // worked out by hand from the pivot (270, 480)
    Vec2 elsewhere;  // where the bar would be if it turned about its own bottom, or not at all
  };
  const Case cases[] = {
      {0.0f, 1.0f, {270.0f, 570.0f}, {270.0f, 390.0f}},
      {90.0f, 1.0f, {180.0f, 480.0f}, {240.0f, 540.0f}},   // left of the pivot
      {180.0f, 1.0f, {270.0f, 390.0f}, {270.0f, 510.0f}},  // below: a pointer at something above turned down
      {-90.0f, 1.0f, {360.0f, 480.0f}, {300.0f, 540.0f}},  // right
      {180.0f, 2.0f, {270.0f, 300.0f}, {270.0f, 480.0f}},  // twice as far, still below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.degrees << " degrees, scale " << c.scale);
    pointer.GetTransform().SetLocalRotation(engine::QuatFromEuler(Vec3(0.0f, 0.0f, c.degrees)));
    pointer.GetTransform().SetLocalScale(Vec3(c.scale, c.scale, 1.0f));
    engine::ImageRGBA image = RenderFrames(2);
    EXPECT_EQ(test::CountPixels(image, Around(c.barMiddle), Yellow), 12 * 12) << "the bar where it was turned to";
    EXPECT_EQ(test::CountPixels(image, Around(c.elsewhere), Yellow), 0) << "and not where it was laid out";
    EXPECT_EQ(test::CountPixels(image, Around(pivot - (c.barMiddle - pivot)), Yellow), 0) << "nor opposite";
    if (c.degrees == 180.0f && c.scale == 1.0f) Keep(image, "turned_element_180");
  }
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
}

}  // namespace
