// Canvas units and pixels: the scaler's factor for phones, monitors and turned screens, what the
// factor multiplies (sizes, offsets, fonts, outlines, corners, list spacing) and what it leaves in
// pixels (positions that code writes, such as an arrow placed over a point of the world).

#include <gtest/gtest.h>

#include "UiTestFont.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OrientationLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextHeightFitter.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/SceneFixture.h"

namespace {

using engine::ScreenRect;
using engine::Vec2;

// Compares two pixel rectangles to a thousandth of a pixel. y grows upwards, so x and y name the
// lower left corner.
void ExpectRect(const ScreenRect& got, const ScreenRect& expected) {
  EXPECT_NEAR(got.x, expected.x, 1e-3f);
  EXPECT_NEAR(got.y, expected.y, 1e-3f);
  EXPECT_NEAR(got.width, expected.width, 1e-3f);
  EXPECT_NEAR(got.height, expected.height, 1e-3f);
}

// The short side is measured against 540 and the long one against 960 whichever way the screen is
// turned, so 390 x 844 and 844 x 390 share a factor. On 1024 x 768 the ratios are 1.07 and 1.42,
// and the smaller wins so that the whole canvas fits.
TEST(CanvasScalerTest, TheCanvasIsLaidOutAsA540By960ScreenThatFitsInsideTheRealOne) {
  struct Case {
    float width, height, factor;
  };
  // Worked out by hand: min(short / 540, long / 960).
  for (Case c : {Case{540, 960, 1.0f}, Case{360, 640, 2.0f / 3.0f}, Case{390, 844, 390.0f / 540.0f},
                 Case{844, 390, 390.0f / 540.0f}, Case{1280, 720, 4.0f / 3.0f}, Case{2560, 1440, 8.0f / 3.0f},
                 Case{1024, 768, 1024.0f / 960.0f}, Case{1170, 2532, 1170.0f / 540.0f}}) {
    SCOPED_TRACE(std::to_string(int(c.width)) + " x " + std::to_string(int(c.height)));
    EXPECT_NEAR(engine::CanvasScaler::FactorFor(c.width, c.height, 540, 960), c.factor, 1e-5f);
  }
  EXPECT_EQ(engine::CanvasScaler::FactorFor(390, 844, 0, 960), 1.0f) << "a bad reference keeps pixels";
}

class CanvasScaleTest : public test::SceneFixture {
 protected:
  CanvasScaleTest() {
    // Both sides are doubled, so expected pixels in the tests below are twice the canvas units
    // until a test changes the screen.
    engine.GetScreen().SetSize(1080, 1920);  // twice the reference: factor 2
    canvasObject = &Spawn("canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::RectTransform>();
    scaler = &canvasObject->AddComponent<engine::CanvasScaler>();
  }
  // Both anchors sit on one point, so sizeDelta is the full size, and the pivot matches the
  // anchor, so the position is an offset from that same point. Anchor {0, 1} with {16, -20} means
  // 16 units in from the left and 20 down from the top.
  engine::RectTransform& Element(const std::string& name, Vec2 anchor, Vec2 size, Vec2 position,
                                 engine::GameObject* parent = nullptr) {
    auto& o = Spawn(name, parent ? parent : canvasObject);
    auto& r = o.AddComponent<engine::RectTransform>();
    r.SetAnchors(anchor, anchor);
    r.pivot = anchor;
    r.sizeDelta = size;
    r.SetAnchoredPosition(position);
    return r;
  }
  // Lays out the whole scene at once without running a frame, so a test can change something and
  // measure it straight away.
  void Layout() { engine::RectTransform::LayoutAll(Scene()); }

  // Pointers to the objects spawned in the fixture's scene; the constructor sets them before a
  // test body runs.
  engine::GameObject* canvasObject;
  engine::Canvas* canvas;
  engine::CanvasScaler* scaler;
};

TEST_F(CanvasScaleTest, AnElementTakesTheScaleOfTheCanvasItIsOnAtOnceWhenAnObjectAboveItMovesOrGetsACanvas) {
  auto& group = Spawn("group", canvasObject);
  group.AddComponent<engine::RectTransform>();
  auto& label = Element("label", {0, 0}, {100, 50}, {0, 0}, &group);
  Layout();
  EXPECT_FLOAT_EQ(label.Rect().width, 200.0f) << "on the scaled canvas";

  // Within the same frame: the group (not the label's own parent link) moves to a canvas of factor 1.
  auto& plain = Spawn("plain");
  plain.AddComponent<engine::Canvas>();
  plain.AddComponent<engine::RectTransform>();
  // No Layout call follows. The label's own parent stays the same, so a factor remembered by the
  // label and refreshed only when its own parent changes would be stale here.
  group.GetTransform().SetParent(&plain.GetTransform());
  EXPECT_FLOAT_EQ(label.Rect().width, 100.0f) << "the canvas above the group is now the plain one";

  // A canvas of its own on the group, factor 3, is the label's nearest.
  group.AddComponent<engine::Canvas>().scaleFactor = 3.0f;
  EXPECT_FLOAT_EQ(label.Rect().width, 300.0f);
  // Gone again at the end of the frame: the plain canvas above counts once more.
  Scene().Destroy(*group.GetComponent<engine::Canvas>());
  // Destroying the component takes effect only at the end of a frame, so a frame has to pass
  // before the plain canvas counts again.
  Step();
  EXPECT_FLOAT_EQ(label.Rect().width, 100.0f);
}

TEST_F(CanvasScaleTest, SizesAndOffsetsAreCanvasUnitsAndTheFactorFollowsTheScreen) {
  auto& pill = Element("pill", {0, 1}, {120, 50}, {16, -20});
  Layout();
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 2.0f);
  // In pixels the pill is inset 32 and 40 from the top left corner and measures 240 x 100, so its
  // bottom is at 1780.
  ExpectRect(pill.Rect(), {32, 1920 - 40 - 100, 240, 100});
  // The point lies inside the pill's rectangle, x 32 to 272 and y 1780 to 1880, yet without a
  // graphic nothing can be hit. At the unscaled width of 120 the pill would end at x = 152, short
  // of the point.
  EXPECT_TRUE(engine::UiPointer::Raycast(engine, Vec2(250, 1800)).element == nullptr) << "nothing there";
  pill.GetGameObject().AddComponent<engine::Image>();
  EXPECT_TRUE(engine::UiPointer::Raycast(engine, Vec2(250, 1800)).element != nullptr)
      << "a pointer hits the element where it is drawn, beyond its unscaled size";

  // A phone turned to landscape: 844 x 390 is 1169 x 540 units, the same corner offset in units.
  engine.GetScreen().SetSize(844, 390);
  // The scaler picks up the new screen size during layout, so the factor is only right after this
  // call.
  Layout();
  const float k = 390.0f / 540.0f;
  EXPECT_NEAR(canvas->scaleFactor, k, 1e-5f);
  ExpectRect(pill.Rect(), {16 * k, 390 - 20 * k - 50 * k, 120 * k, 50 * k});
}

TEST_F(CanvasScaleTest, APositionWrittenInPixelsStaysWhereCodePutIt) {
  auto& arrow = Element("arrow", {0, 0}, {90, 150}, {0, 0});
  Layout();
  // The position is in screen pixels and must not be multiplied by the factor; the second layout
  // is there to show that it isn't moved either.
  arrow.GetTransform().SetPosition(engine::Vec3(300, 700, 0));
  Layout();
  EXPECT_EQ(arrow.GetTransform().Position(), engine::Vec3(300, 700, 0));
  EXPECT_NEAR(arrow.Rect().width, 180.0f, 1e-3f) << "its size still scales";
}

TEST_F(CanvasScaleTest, FontsOutlinesCornersAndListSpacingScaleButNotOnWorldSpaceCanvases) {
  auto& label = Element("label", {0, 1}, {200, 40}, {0, 0}).GetGameObject().AddComponent<engine::Text>();
  label.fontSize = 24;
  label.minFontSize = 12;
  label.outlineWidth = 3;
  auto& panel = Element("panel", {0, 1}, {200, 40}, {0, 0}).GetGameObject().AddComponent<engine::Image>();
  panel.cornerRadius = 10;
  Layout();
  // The fields keep their canvas units; the factor comes in only when the style or pixel values
  // are asked for.
  EXPECT_FLOAT_EQ(label.Style().fontSize, 48.0f);
  EXPECT_FLOAT_EQ(label.Style().minFontSize, 24.0f);
  EXPECT_FLOAT_EQ(label.OutlinePixels(), 6.0f);
  EXPECT_FLOAT_EQ(panel.CornerRadiusPixels(), 20.0f);

  auto& list = Element("list", {0, 1}, {300, 10}, {10, -10});
  auto& group = list.GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
  group.spacing = 5;
  group.padding = Vec2(4, 6);
  // Makes the list as tall as its contents, replacing the height of 10 it was given.
  group.fitHeight = true;
  // Gives the children the list's width less the padding on both sides, (300 - 2 * 4) * 2 = 584
  // pixels, instead of their own 50.
  group.childWidthFromGroup = true;
  auto& first = Element("first", {0, 1}, {50, 30}, {0, 0}, &list.GetGameObject());
  auto& second = Element("second", {0, 1}, {50, 20}, {0, 0}, &list.GetGameObject());
  Layout();
  // In units: the first at 6 from the top, 30 tall, 5 apart, the second 20 tall, 6 below it: 67.
  const float top = 1920 - 20;
  // The left edge is the list's offset plus its padding, (10 + 4) * 2 = 28. From the list's top at
  // 1900, 12 of padding and a height of 60 put the bottom at 1828.
  ExpectRect(first.Rect(), {28, top - 12 - 60, 584, 60});
  ExpectRect(second.Rect(), {28, top - 12 - 60 - 10 - 40, 584, 40});
  EXPECT_NEAR(list.Rect().height, 134.0f, 1e-3f);

  // No layout is needed after the switch, because the scaled values are worked out on request. In
  // world space the factor drops out and the plain units come back.
  canvas->renderMode = engine::CanvasRenderMode::WorldSpace;
  EXPECT_FLOAT_EQ(label.Style().fontSize, 24.0f);
  EXPECT_FLOAT_EQ(panel.CornerRadiusPixels(), 10.0f);
}

TEST_F(CanvasScaleTest, AListClosesUpOverAChildWhoseGraphicsAreSwitchedOff) {
  auto& list = Element("list", {0, 1}, {300, 10}, {10, -10});
  auto& group = list.GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
  group.spacing = 5;
  group.padding = Vec2(4, 6);
  group.fitHeight = true;
  auto& task = Element("task", {0, 1}, {50, 30}, {0, 0}, &list.GetGameObject());
  task.GetGameObject().AddComponent<engine::Text>();
  auto& hint = Element("hint", {0, 1}, {50, 20}, {0, 0}, &list.GetGameObject());
  auto& hintText = hint.GetGameObject().AddComponent<engine::Text>();
  auto& spacer = Element("spacer", {0, 1}, {50, 10}, {0, 0}, &list.GetGameObject());  // no graphic: always room
  const float top = 1920 - 20;

  // Switches off only the text component; the object stays active. The list must still drop both
  // its row and one gap.
  hintText.SetEnabled(false);
  Layout();
  // In units: 6 padding, the task's 30, 5 apart, the spacer's 10, 6 padding: 57.
  EXPECT_NEAR(spacer.Rect().y, top - 12 - 60 - 10 - 20, 1e-3f) << "right under the task";
  // 57 units at factor 2. A gap left behind for the hint would make it 124.
  EXPECT_NEAR(list.Rect().height, 114.0f, 1e-3f);

  hintText.SetEnabled(true);
  Layout();
  // The hint's 20 and 5 more between them: 82.
  EXPECT_NEAR(hint.Rect().y, top - 12 - 60 - 10 - 40, 1e-3f);
  EXPECT_NEAR(spacer.Rect().y, top - 12 - 60 - 10 - 40 - 10 - 20, 1e-3f);
  // 82 units at factor 2, which shows that the hint gets its room back.
  EXPECT_NEAR(list.Rect().height, 164.0f, 1e-3f);
}

TEST_F(CanvasScaleTest, AnEntryGrowsToTheLinesItsTextWrapsOnto) {
  const engine::FontAtlas* font = test::UiFont();
  // Has to stop the test on failure, since the font is dereferenced below.
  ASSERT_NE(font, nullptr) << test::UiFontError();
  engine.SetUiFont(font);
  auto& entry = Element("entry", {0, 1}, {300, 40}, {0, 0});
  auto& label = entry.GetGameObject().AddComponent<engine::Text>();
  label.fontSize = 24;
  label.alignment = engine::TextAlignment::MiddleLeft;
  auto& fitter = entry.GetGameObject().AddComponent<engine::TextHeightFitter>();
  fitter.text = engine::Ref<engine::Text>(&label);
  fitter.minHeight = 40;
  fitter.padding = 8;

  // The number of lines expected; 0 skips the line checks and leaves only the minimum height to
  // test.
  struct Case {
    const char* text;
    int lines;
  };
  for (Case c : {Case{"Short", 1}, Case{"Build the tower and its upper floor", 2}, Case{"", 0}}) {
    SCOPED_TRACE(c.text);
    label.text = c.text;
    Layout();
    // Lays the text out afresh in the rectangle the fitter arrived at, so the check rests on what
    // would be drawn there and not on the fitter's own count.
    engine::TextLayout layout;
    layout.Layout(*font, label.text, entry.Rect(), label.Style());
    if (c.lines > 0) {
      EXPECT_EQ(layout.LineCount(), c.lines);
      EXPECT_TRUE(layout.Fits()) << "the whole text in the entry at its own size";
      // 24 units at factor 2. Without this check, a text shrunk to fit a low entry could pass as
      // well.
      EXPECT_FLOAT_EQ(layout.FontSize(), 48.0f) << "not shrunk";
    }
    EXPECT_GE(entry.Rect().height, 80.0f) << "never below the minimum";
    // Two lines of 48 pixels need more than 96, so the entry must have grown past its minimum of
    // 80.
    if (c.lines == 2) EXPECT_GT(entry.Rect().height, 2 * 48.0f);
  }
  engine.SetUiFont(nullptr);
  Layout();
  EXPECT_FLOAT_EQ(entry.Rect().height, 80.0f) << "without a font: the minimum";
}

TEST_F(CanvasScaleTest, AnElementTakesThePlacementOfTheScreensOrientation) {
  auto& name = Element("name", {0.5f, 1}, {100, 50}, {0, 0});
  auto& layout = name.GetGameObject().AddComponent<engine::OrientationLayout>();
  // Three points for anchors and pivot, then size and position in canvas units. Portrait sits at
  // the top left and landscape at the bottom right, so a wrong choice can't give the same
  // rectangle.
  layout.portrait = engine::RectPlacement{{0, 1}, {0, 1}, {0, 1}, {200, 40}, {10, -10}};
  layout.landscape = engine::RectPlacement{{1, 0}, {1, 0}, {1, 0}, {100, 30}, {-20, 20}};
  Layout();
  ExpectRect(name.Rect(), {20, 1920 - 20 - 80, 400, 80});
  // 1080 / 540 and 1920 / 960 both give 2, so only the orientation changes and not the scale.
  engine.GetScreen().SetSize(1920, 1080);  // factor 2 still
  Layout();
  ExpectRect(name.Rect(), {1920 - 40 - 200, 40, 200, 60});
  name.GetTransform().SetPosition(engine::Vec3(500, 500, 0));
  // The orientation is the same as at the last layout, so the placement isn't applied again and
  // the written position survives.
  Layout();
  EXPECT_EQ(name.GetTransform().Position(), engine::Vec3(500, 500, 0)) << "between flips, a move by code is kept";
}

TEST_F(CanvasScaleTest, ALayoutThatGivesAScaleScalesTheElementAndOneThatGivesNoneKeepsItsOwn) {
  auto& card = Element("card", {0.5f, 0.5f}, {350, 590}, {0, 10});
  auto& cardLayout = card.GetGameObject().AddComponent<engine::OrientationLayout>();
  // The sixth value is the scale; the pill's placements below leave it out.
  cardLayout.portrait = engine::RectPlacement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {350, 590}, {0, 10}, 1.0f};
  cardLayout.landscape = engine::RectPlacement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {350, 590}, {0, 0}, 0.75f};
  auto& pill = Element("pill", {0, 1}, {100, 50}, {0, 0});
  auto& pillLayout = pill.GetGameObject().AddComponent<engine::OrientationLayout>();
  pillLayout.portrait = engine::RectPlacement{{0, 1}, {0, 1}, {0, 1}, {100, 50}, {0, 0}};
  pillLayout.landscape = pillLayout.portrait;
  // Set before the first layout, so it has to survive the first placement as well as the flip.
  pill.GetTransform().SetLocalScale(engine::Vec3(1.3f));  // a pulse halfway

  Layout();
  EXPECT_EQ(card.GetTransform().LocalScale(), engine::Vec3(1.0f));
  engine.GetScreen().SetSize(1920, 1080);
  Layout();
  EXPECT_EQ(card.GetTransform().LocalScale(), engine::Vec3(0.75f)) << "landscape draws the card smaller";
  EXPECT_EQ(pill.GetTransform().LocalScale(), engine::Vec3(1.3f)) << "a layout with no scale leaves the pulse alone";
  // Portrait has to name its scale of 1 for this to work: with none given, the card would keep the
  // 0.75 from landscape.
  engine.GetScreen().SetSize(1080, 1920);
  Layout();
  EXPECT_EQ(card.GetTransform().LocalScale(), engine::Vec3(1.0f)) << "back in portrait, full size";
}

}  // namespace
