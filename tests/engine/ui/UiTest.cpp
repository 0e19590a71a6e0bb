/*
 * Checks how rectangles follow their anchors, which button a pointer position reaches, how
 * templates fill UI components, and how elements keep their place when the screen resizes. The
 * fixture provides one canvas on a 1080 x 2400 screen, and Element hangs rectangles on it or on
 * another parent. Rectangles and hit tests are read directly after a change, while the resize test
 * calls Step so the engine can lay the elements out again.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointer.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec2;

// Owns neither the canvas nor its object: both pointers refer to things in the fixture's engine.
class UiTest : public test::SceneFixture {
 protected:
  UiTest() {
    engine.GetScreen().SetSize(1080, 2400);
    canvasObject = &Spawn("canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
    // The root rectangle that elements without another parent are anchored in.
    canvasObject->AddComponent<engine::RectTransform>();
  }
  engine::RectTransform& Element(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
                                 engine::GameObject* parent = nullptr) {
    auto& o = Spawn(name, parent ? parent : canvasObject);
    auto& r = o.AddComponent<engine::RectTransform>();
    r.SetAnchors(anchorMin, anchorMax);
    r.sizeDelta = size;
    // Puts the pivot exactly on the anchor point. Tests that want an offset set it afterwards.
    r.SetAnchoredPosition(Vec2(0));
    return r;
  }
  engine::GameObject* canvasObject;
  engine::Canvas* canvas;
};

TEST_F(UiTest, AnchorsPlaceRectanglesInsideTheirParent) {
  struct Case {
    Vec2 min, max, size;
    engine::ScreenRect expected;
  };
  // The anchors span a fraction of the parent and size is added to that span. In the third case y
  // runs from 0.025 * 2400 = 60 to 0.9625 * 2400 = 2310, so the height is 2250. In the last case
  // both anchors meet in the corner, and the element is centred on it with half of its size
  // outside on each axis.
  for (Case c : {Case{{0, 0}, {1, 1}, {0, 0}, {0, 0, 1080, 2400}},
                 Case{{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {490, 1175, 100, 50}},
                 Case{{0, 0.025f}, {1, 0.9625f}, {0, 0}, {0, 60, 1080, 2250}},
                 Case{{1, 1}, {1, 1}, {200, 100}, {980, 2350, 200, 100}}}) {
    auto& r = Element("e", c.min, c.max, c.size);
    engine::ScreenRect got = r.Rect();
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(got.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(got.height, c.expected.height, 1e-3f);
  }
}

TEST_F(UiTest, ChildrenLayOutInsideTheirParentsRectangle) {
  // Covers the lower left quarter, so its top-right corner, where the button is anchored, lies at
  // (540, 1200).
  auto& panel = Element("panel", {0, 0}, {0.5f, 0.5f}, {0, 0});
  auto& button = Element("button", {1, 1}, {1, 1}, {40, 20}, &panel.GetGameObject());
  engine::ScreenRect r = button.Rect();
  EXPECT_NEAR(r.x + r.width * 0.5f, 540.0f, 1e-3f);
  EXPECT_NEAR(r.y + r.height * 0.5f, 1200.0f, 1e-3f);
  // Moving the transform moves the element.
  button.GetTransform().SetPosition(engine::Vec3(100, 200, 0));
  EXPECT_TRUE(button.Contains(Vec2(100, 200)));
  // The old place must no longer count, so hit areas follow the transform and not just the
  // anchors.
  EXPECT_FALSE(button.Contains(Vec2(540, 1200)));
}

TEST_F(UiTest, ButtonsClickOnlyWhileInteractableAndLive) {
  auto& rect = Element("button", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
  auto& button = rect.GetGameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  const Vec2 centre(540, 1200);
  // A hit test only looks; it does not run the listener, so it adds nothing to the click count.
  EXPECT_EQ(engine::UiPointer::HitTest(engine, centre), &button);
  EXPECT_TRUE(engine::UiPointer::Click(engine, centre));
  EXPECT_FALSE(engine::UiPointer::Click(engine, Vec2(10, 10))) << "nothing there";
  button.interactable = false;
  // Calls the button directly, without a pointer, to show that the button itself refuses the
  // click.
  EXPECT_FALSE(button.Click());
  button.interactable = true;
  rect.GetGameObject().SetActive(false);
  EXPECT_FALSE(button.Click());
  rect.GetGameObject().SetActive(true);
  canvas->SetEnabled(false);
  EXPECT_EQ(engine::UiPointer::HitTest(engine, centre), nullptr) << "a hidden canvas takes no clicks";
  // Only the one click on the enabled, visible button ran the listener; the refused ones left the
  // count alone.
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TheTopCanvasTakesTheClick) {
  auto& low = Element("low", {0, 0}, {1, 1}, {0, 0}).GetGameObject().AddComponent<engine::Button>();
  auto& overlay = Spawn("overlay");
  // Higher than the fixture's canvas, whose order is left at its default. Both buttons fill the
  // screen, so only the canvas order can decide between them.
  overlay.AddComponent<engine::Canvas>().sortingOrder = 10;
  overlay.AddComponent<engine::RectTransform>();
  auto& highRect = Element("high", {0, 0}, {1, 1}, {0, 0}, &overlay);
  auto& high = highRect.GetGameObject().AddComponent<engine::Button>();
  EXPECT_EQ(engine::UiPointer::HitTest(engine, Vec2(5, 5)), &high);
  // With the upper button disabled the same point reaches the one below, so a disabled button does
  // not block the pointer.
  high.SetEnabled(false);
  EXPECT_EQ(engine::UiPointer::HitTest(engine, Vec2(5, 5)), &low);
}

TEST_F(UiTest, TemplatesSetTheLookOfTextsImagesAndButtonsByName) {
  // The button's reference uses the child's id "icon", not its name "Icon", and points to an
  // object that is listed later in the text.
  auto r = engine.Assets().LoadTemplateFromText("button.json", R"({
    "name": "Buy",
    "components": [
      {"type": "RectTransform"},
      {"type": "Image", "fields": {"cornerRadius": 18, "fillAmount": 0.5}},
      {"type": "Button", "fields": {"pressedColor": "#808080FF", "targetGraphic": {"ref": "icon"}}}
    ],
    "children": [
      {"id": "icon", "name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {
        "text": "BUY", "alignment": "BottomRight", "wordWrap": false, "bestFit": true, "minFontSize": 14,
        "outlineColor": "#000000FF", "outlineWidth": 3}}]}
    ]
  })");
  ASSERT_TRUE(r.Ok()) << r.Error().ToString();
  engine::GameObject& root = engine.Instantiate(*r.Value(), &canvasObject->GetTransform());
  auto* image = root.GetComponent<engine::Image>();
  EXPECT_EQ(image->cornerRadius, 18.0f);
  EXPECT_EQ(image->fillAmount, 0.5f);
  auto* button = root.GetComponent<engine::Button>();
  // Hex 80 is 128, so each colour channel becomes 128 / 255, and FF gives an alpha of 1.
  EXPECT_EQ(button->pressedColor, engine::Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f));
  // The reference leads to the icon of this very instance, not to the image on the button's own
  // object.
  EXPECT_EQ(button->TargetImage(), root.GetTransform().Find("Icon")->GetGameObject().GetComponent<engine::Image>());
  auto* text = root.GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();
  EXPECT_EQ(text->alignment, engine::TextAlignment::BottomRight);
  EXPECT_FALSE(text->wordWrap);
  EXPECT_TRUE(text->bestFit);
  EXPECT_EQ(text->minFontSize, 14.0f);
  EXPECT_EQ(text->outlineColor, engine::Color::Black());
  EXPECT_EQ(text->outlineWidth, 3.0f);

  // "Centre" is not one of the alignment names. Loading has to fail, and the message has to
  // mention a name that would work.
  auto bad = engine.Assets().LoadTemplateFromText(
      "label.json", R"({"components": [{"type": "Text", "fields": {"alignment": "Centre"}}]})");
  ASSERT_FALSE(bad.Ok());
  EXPECT_NE(bad.Error().ToString().find("MiddleCenter"), std::string::npos) << bad.Error().ToString();
}

TEST_F(UiTest, ElementsKeepTheirPlaceByTheirAnchorsWhenTheScreenResizes) {
  // A counter in the top-right corner, 20 px in from both edges, and a label that code moved.
  auto r = engine.Assets().LoadTemplateFromText("corner.json", R"({"components": [{"type": "RectTransform",
    "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 80],
               "anchoredPosition": [-20, -20]}}]})");
  ASSERT_TRUE(r.Ok()) << r.Error().ToString();
  auto& corner = *engine.Instantiate(*r.Value(), &canvasObject->GetTransform()).GetComponent<engine::RectTransform>();
  auto& moved = Element("moved", {0.5f, 0}, {0.5f, 0}, {100, 40});
  // A child anchored at its parent's centre goes where its parent goes, however the parent moves.
  auto& child = Element("child", {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 20}, &moved.GetGameObject());
  child.SetAnchoredPosition(Vec2(10, 0));
  Step();
  // The pivot is the top-right corner, placed 20 px in at x = 1060; less the width of 200 this
  // leaves 860. In y, 2400 - 20 - 80 = 2300.
  EXPECT_NEAR(corner.Rect().x, 1080 - 220, 1e-3f);
  EXPECT_NEAR(corner.Rect().y, 2400 - 100, 1e-3f);
  moved.GetTransform().SetPosition(engine::Vec3(540 + 30, 300, 0));  // 30 px right of centre, 300 up
  // This step comes before the resize so that the move made through the transform is taken over as
  // an anchored offset of 30. The resize then has an offset to keep.
  Step();

  engine.GetScreen().SetSize(390, 844);
  Step();
  EXPECT_NEAR(corner.Rect().x, 390 - 220, 1e-3f);
  EXPECT_NEAR(corner.Rect().y, 844 - 100, 1e-3f);
  // The anchor at half the width moves from 540 to 195 and the offset of 30 stays. In y the anchor
  // is at the bottom edge, so 300 does not change.
  EXPECT_NEAR(moved.GetTransform().Position().x, 195 + 30, 1e-3f);
  EXPECT_NEAR(moved.GetTransform().Position().y, 300, 1e-3f);
  EXPECT_NEAR(moved.anchoredPosition.x, 30, 1e-3f);
  // The child adds its own offset of 10 to its parent's new centre: 195 + 30 + 10 = 235.
  EXPECT_NEAR(child.GetTransform().Position().x, 195 + 30 + 10, 1e-3f);
  EXPECT_NEAR(child.GetTransform().Position().y, 300, 1e-3f);
  EXPECT_NEAR(child.anchoredPosition.x, 10, 1e-3f);
}

}  // namespace
