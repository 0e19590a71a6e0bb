/*
 * Builds small UI scenes in code, turns them into a draw list and checks the vertices, indices,
 * batches and skip counts that result. Images carry a number in the red channel of their colour,
 * and reading it back from the vertices tells which element a quad came from and in what order it
 * was drawn. A quad is four consecutive vertices, so quad q starts at vertex 4q and index 6q,
 * which is the arithmetic behind the lookups below. Fixture tests share one engine, font and list
 * within a test and must build again after changing the scene, while two table-driven tests make a
 * new engine for each case so that changes do not carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestFont.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "support/AllocationCounter.h"
#include "support/SceneFixture.h"

namespace {

using engine::CanvasRenderMode;
using engine::Color;
using engine::GameObject;
using engine::UiDrawList;
using engine::UiDrawMode;
using engine::UiTextureKind;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// An absolute tolerance, whatever the unit. Positions here reach about 1060, where neighbouring
// floats are roughly 0.0001 apart, so a thousandth leaves room for a few rounding steps and still
// catches an error of a hundredth of a pixel.
constexpr float kEps = 1e-3f;

// Scene building shared by the fixture and the tests that need an engine per case.
GameObject& MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder,
                       CanvasRenderMode mode = CanvasRenderMode::ScreenSpaceOverlay, GameObject* parent = nullptr) {
  GameObject& o = e.GetScene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  auto& canvas = o.AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  canvas.renderMode = mode;
  o.AddComponent<engine::RectTransform>();
  return o;
}
/// An element whose centre is at `center` (pixels on screen-space canvases).
GameObject& Element(engine::Engine& e, GameObject& parent, Vec2 center, Vec2 size,
                    const std::string& name = "element") {
  GameObject& o = e.GetScene().CreateObject(name, &parent.GetTransform());
  auto& rect = o.AddComponent<engine::RectTransform>();
  rect.sizeDelta = size;
  // This sets the world position, so `center` does not depend on the parent: a child asked for at
  // (640, 960) under a parent at (540, 960) gets an offset of 100. The offset is fixed at this
  // moment, and a later move, turn or scale of the parent carries the child along.
  o.GetTransform().SetPosition(Vec3(center, 0.0f));
  return o;
}
/// A colour whose red byte identifies the quad it draws.
Color Tagged(int tag) { return Color(tag / 255.0f, 1.0f, 1.0f, 1.0f); }
engine::Image& TaggedImage(engine::Engine& e, GameObject& parent, int tag, Vec2 center = {540, 960},
                           Vec2 size = {100, 100}) {
  auto& image = Element(e, parent, center, size, "image " + std::to_string(tag)).AddComponent<engine::Image>();
  image.color = Tagged(tag);
  return image;
}
/// The red byte of each quad, in draw order.
std::vector<int> QuadTags(const UiDrawList& list) {
  std::vector<int> tags;
  // One vertex per quad is enough because an image gives its four corners the same colour. Text
  // would add one entry per glyph, not one per element.
  for (size_t v = 0; v < list.Vertices().size(); v += 4) tags.push_back(list.Vertices()[v].color.r);
  return tags;
}

class UiDrawListTest : public test::SceneFixture {
 protected:
  // Gives screen-space canvases a known size before a test adds objects; the default centre used
  // for tagged images, (540, 960), is the middle of this screen.
  UiDrawListTest() { engine.GetScreen().SetSize(1080, 1920); }
  void SetUp() override {
    font = test::UiFont();
    // A fatal failure in SetUp makes GoogleTest skip the test body, which is why tests can
    // dereference `font` without checking it.
    ASSERT_NE(font, nullptr) << test::UiFontError();
  }
  // Refills the same list on each call, so references and pointers into its vertices or batches
  // should be taken again after a build.
  void Build() { UiDrawList::Build(engine, font, list); }
  /// Corners (x0, y0, x1, y1) of quad q.
  Vec4 Corners(size_t q) const {
    const Vec3& a = list.Vertices()[q * 4].position;
    const Vec3& c = list.Vertices()[q * 4 + 2].position;
    return Vec4(a.x, a.y, c.x, c.y);
  }
  // `rect` is x, y, width and height as fractions of the texture, not two corners. The texture can
  // be an empty one, since the tests compare its pointer and never its pixels.
  static std::shared_ptr<engine::Sprite> MakeSprite(const std::shared_ptr<engine::Texture>& texture, Vec4 rect) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = engine::AssetRef<engine::Texture>(texture);
    sprite->rect = rect;
    return sprite;
  }

  // Points to the font shared by the whole test program; the fixture does not own it and must not
  // delete it.
  const engine::FontAtlas* font = nullptr;
  UiDrawList list;
};

void ExpectNear(const Vec4& got, const Vec4& expected, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], kEps) << what << "[" << i << "]";
}

TEST_F(UiDrawListTest, CanvasesDrawWorldFirstThenBySortingOrderThenCreationAndElementsInHierarchyOrder) {
  GameObject& a = MakeCanvas(engine, "a", 5);
  engine::Image& panel = TaggedImage(engine, a, 10);
  engine::Image& first = TaggedImage(engine, panel.GetGameObject(), 11);
  TaggedImage(engine, first.GetGameObject(), 12);
  TaggedImage(engine, panel.GetGameObject(), 13);
  TaggedImage(engine, MakeCanvas(engine, "b", 0), 20);
  TaggedImage(engine, MakeCanvas(engine, "c", 5), 30);
  TaggedImage(engine, MakeCanvas(engine, "d", -1), 40);
  // A canvas inside another is drawn as its own, by its own order.
  TaggedImage(engine, MakeCanvas(engine, "nested", 100, CanvasRenderMode::ScreenSpaceOverlay, &panel.GetGameObject()),
              50);

  // A label in the world stays under the screen's canvases, whatever its order and however late it
  // was made (a label over the scene must not cover the HUD).
  TaggedImage(engine, MakeCanvas(engine, "label", 200, CanvasRenderMode::WorldSpace), 60);

  Build();
  // The world canvas (60) leads despite its order of 200. Then come orders -1 (40), 0 (20) and 5,
  // where the tie goes to the canvas made first: a (10 to 13) before c (30). Inside a, a parent
  // precedes its children and a subtree is finished before the next sibling, hence 12 before 13.
  // The nested canvas (50) hangs under panel 10 but waits for its own order, 100.
  EXPECT_EQ(QuadTags(list), (std::vector<int>{60, 40, 20, 10, 11, 12, 13, 30, 50}));
  // The images have no sprites, so nothing but a change of canvas can split a batch here: six
  // canvases, six batches.
  ASSERT_EQ(list.Batches().size(), 6u);
  const char* canvases[] = {"label", "d", "b", "a", "c", "nested"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(list.Batches()[i].canvas->GetGameObject().Name(), canvases[i]);

  // Moving 11 behind its siblings takes its child 12 along, so both now follow 13. The nested
  // canvas is a sibling too, but its place comes from its sorting order and stays last.
  first.GetTransform().SetAsLastSibling();
  Build();
  EXPECT_EQ(QuadTags(list), (std::vector<int>{60, 40, 20, 10, 13, 11, 12, 30, 50})) << "siblings in sibling order";

  // Two triangles per quad, sharing the diagonal from corner 0 to corner 2. For quad 1 the six
  // indices are 4, 5, 6 and 6, 7, 4.
  ASSERT_EQ(list.Indices().size(), list.QuadCount() * 6u);
  for (uint32_t q = 0; q < list.QuadCount(); ++q) {
    const uint32_t* i = &list.Indices()[q * 6];
    EXPECT_EQ(std::vector<uint32_t>(i, i + 6),
              (std::vector<uint32_t>{4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 3, 4 * q}));
  }
}

TEST(UiDrawListHiddenTest, InactiveDisabledAndTransparentThingsDrawNothing) {
  struct Scene {
    GameObject* canvas;
    engine::Image* parent;
    engine::Image* child;
  };
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    std::vector<int> drawn;
  };
  // The cases separate two kinds of hiding. Deactivating an object, or disabling the canvas,
  // removes everything below it; disabling an image, or giving it no alpha or no fill, removes
  // that image and leaves its child drawn. An alpha of 0.001 counts as none because 0.001 x 255 is
  // about 0.26, which becomes byte 0.
  const Case cases[] = {
      {"everything shown", [](Scene&) {}, {1, 2}},
      {"inactive parent hides its children", [](Scene& s) { s.parent->GetGameObject().SetActive(false); }, {}},
      {"inactive child", [](Scene& s) { s.child->GetGameObject().SetActive(false); }, {1}},
      {"disabled image, children still drawn", [](Scene& s) { s.parent->SetEnabled(false); }, {2}},
      {"zero alpha", [](Scene& s) { s.parent->color.a = 0.0f; }, {2}},
      {"alpha too small for a byte", [](Scene& s) { s.child->color.a = 0.001f; }, {1}},
      {"nothing filled", [](Scene& s) { s.parent->fillAmount = 0.0f; }, {2}},
      {"zero size",
       [](Scene& s) {
         // One zero side is enough to drop the quad; the height stays 50.
         s.child->GetGameObject().GetComponent<engine::RectTransform>()->sizeDelta = {0, 50};
       },
       {1}},
      {"disabled canvas", [](Scene& s) { s.canvas->GetComponent<engine::Canvas>()->SetEnabled(false); }, {}},
      {"inactive canvas object", [](Scene& s) { s.canvas->SetActive(false); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases change the scene for good, so each starts from a new engine. The pointers in `s`
    // refer to objects of this engine and are used only while it lives.
    engine::Engine e(test::TestEngineOptions());
    Scene s;
    s.canvas = &MakeCanvas(e, "canvas", 0);
    s.parent = &TaggedImage(e, *s.canvas, 1);
    s.child = &TaggedImage(e, s.parent->GetGameObject(), 2);
    c.change(s);
    UiDrawList list;
    // A null font is accepted here because the scene holds no text.
    UiDrawList::Build(e, nullptr, list);
    EXPECT_EQ(QuadTags(list), c.drawn);
  }
}

TEST_F(UiDrawListTest, GraphicsWithoutWhatTheyNeedAreSkippedAndCounted) {
  GameObject& canvas = MakeCanvas(engine, "canvas", 0);
  Spawn("no rect", &canvas).AddComponent<engine::Image>();
  Element(engine, canvas, {100, 100}, {100, 50}).AddComponent<engine::Text>().text = "Hi";
  auto& image = TaggedImage(engine, canvas, 1);
  // A sprite that is set but has no texture is different from no sprite at all: the image is
  // skipped and counted, and does not fall back to a plain shape.
  image.sprite = engine::AssetRef<engine::Sprite>(std::make_shared<engine::Sprite>());

  // Each of the three graphics lacks one thing: a rectangle, a font or a texture. That gives three
  // separate counts of 1 and no quads.
  UiDrawList::Build(engine, nullptr, list);
  EXPECT_EQ(list.QuadCount(), 0u);
  EXPECT_EQ(list.Stats().graphicsWithoutRect, 1);
  EXPECT_EQ(list.Stats().textsWithoutFont, 1);
  EXPECT_EQ(list.Stats().spritesWithoutTexture, 1);
  // The same scene with a font: "Hi" now gives two glyph quads, the other two graphics are still
  // skipped, and the font count returns to 0 because counts do not add up across builds.
  Build();
  EXPECT_EQ(list.Stats().textsWithoutFont, 0) << "the stats are the last frame's";
  EXPECT_EQ(list.QuadCount(), 2u) << "with a font the text draws";
}

TEST_F(UiDrawListTest, ButtonsTintTheirImageByState) {
  struct Case {
    const char* name;
    bool interactable, hovered, pressed;
    Color expectedTint;
  };
  const Color normal(1.0f, 0.9f, 0.8f, 1.0f), highlighted(0.9f, 0.8f, 0.7f, 1.0f), pressed(0.6f, 0.5f, 0.4f, 1.0f),
      disabled(0.5f, 0.5f, 0.5f, 0.5f);
  // The rows fix the priority: not interactable wins over pressed, pressed wins over hovered, and
  // normal is what remains. A press keeps its colour even when the pointer has left the button.
  const Case cases[] = {
      {"normal", true, false, false, normal},
      {"hovered", true, true, false, highlighted},
      {"pressed", true, true, true, pressed},
      {"pressed, pointer moved off", true, false, true, pressed},
      {"not interactable beats pressed", false, true, true, disabled},
      {"not interactable", false, false, false, disabled},
  };
  GameObject& canvas = MakeCanvas(engine, "canvas", 0);
  engine::Image& image = TaggedImage(engine, canvas, 0);
  // Deliberately not white, so a tint that replaced the image's colour instead of multiplying it
  // would fail.
  image.color = Color(0.5f, 1.0f, 0.5f, 0.8f);
  auto& button = image.GetGameObject().AddComponent<engine::Button>();
  button.normalColor = normal;
  button.highlightedColor = highlighted;
  button.pressedColor = pressed;
  button.disabledColor = disabled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    button.interactable = c.interactable;
    button.SetPointerState(c.hovered, c.pressed);
    Build();
    ASSERT_EQ(list.QuadCount(), 1u);
    const Color& t = c.expectedTint;
    // The product is taken in floats and converted to bytes once, as a single rounding. Hovered,
    // green is 1.0 x 0.8 = 0.8, byte 204; disabled, alpha is 0.8 x 0.5 = 0.4, byte 102.
    const engine::Color32 expected = Color(0.5f * t.r, 1.0f * t.g, 0.5f * t.b, 0.8f * t.a).ToColor32();
    for (int v = 0; v < 4; ++v) EXPECT_EQ(list.Vertices()[v].color, expected);
  }
}

TEST_F(UiDrawListTest, AButtonsTargetGraphicTakesTheTintInsteadOfItsOwnImage) {
  GameObject& canvas = MakeCanvas(engine, "canvas", 0);
  engine::Image& own = TaggedImage(engine, canvas, 1);
  engine::Image& target = TaggedImage(engine, own.GetGameObject(), 2);
  auto& button = own.GetGameObject().AddComponent<engine::Button>();
  button.normalColor = Color(1.0f, 0.5f, 1.0f, 1.0f);
  // With no target set, a button tints the image on its own object, as the previous test shows.
  // Setting one moves the tint to that graphic, so the two images can be told apart by their green
  // channel.
  button.targetGraphic = &target;
  Build();
  ASSERT_EQ(list.QuadCount(), 2u);
  EXPECT_EQ(list.Vertices()[0].color, Tagged(1).ToColor32()) << "own image untouched";
  EXPECT_EQ(list.Vertices()[4].color, (Color(2 / 255.0f, 0.5f, 1.0f, 1.0f).ToColor32())) << "target tinted";

  button.SetEnabled(false);
  Build();
  EXPECT_EQ(list.Vertices()[4].color, Tagged(2).ToColor32()) << "a disabled button tints nothing";
  button.SetEnabled(true);
  // The scene is stepped after the Destroy and before the build, and by then the target's quad is
  // gone. A target that was set and then destroyed is not the same as one never set: the button
  // must now tint nothing, so the own image keeps its full green.
  Scene().Destroy(target.GetGameObject());
  Step();
  Build();
  ASSERT_EQ(list.QuadCount(), 1u);
  EXPECT_EQ(list.Vertices()[0].color, Tagged(1).ToColor32())
      << "a destroyed target does not fall back to the own image";
}

TEST_F(UiDrawListTest, WorldSpaceCanvasesAreInTheirOwnUnitsAndCarryTheirMatrix) {
  GameObject& screen = MakeCanvas(engine, "hud", 0);
  TaggedImage(engine, screen, 1, {100, 200}, {40, 20});
  GameObject& world = MakeCanvas(engine, "sign", 1, CanvasRenderMode::WorldSpace);
  world.GetTransform().SetPosition(Vec3(10, 2, 5));
  world.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
  // One canvas unit becomes a hundredth of a world unit, so a mix-up between the two spaces shows
  // as an error of a factor of 100.
  world.GetTransform().SetLocalScale(Vec3(0.01f));
  world.GetComponent<engine::RectTransform>()->sizeDelta = {400, 200};
  GameObject& label = Element(engine, world, {0, 0}, {200, 100});
  // Element() placed the label at the world's origin, away from the canvas. The local position
  // replaces that and puts it at (50, 20) in canvas units.
  label.GetTransform().SetLocalPosition(Vec3(50, 20, 0));
  label.AddComponent<engine::Image>().color = Tagged(2);

  Build();
  ASSERT_EQ(list.Batches().size(), 2u);
  const engine::UiBatch& sign = list.Batches()[0];  // the world's canvases come first
  EXPECT_EQ(sign.renderMode, CanvasRenderMode::WorldSpace);
  EXPECT_EQ(sign.canvasToWorld, world.GetTransform().LocalToWorld());
  // Centre (50, 20) with half sizes 100 and 50 gives (-50, -30) to (150, 70). The canvas's
  // position, turn and scale do not enter the vertices; they are left to the batch's matrix.
  ExpectNear(Corners(0), Vec4(-50, -30, 150, 70), "sign quad in canvas units");

  const engine::UiBatch& hud = list.Batches()[1];
  EXPECT_EQ(hud.renderMode, CanvasRenderMode::ScreenSpaceOverlay);
  // Screen-space vertices are already in pixels, so the matrix is the identity and changes
  // nothing.
  EXPECT_EQ(hud.canvasToWorld, engine::Mat4(1.0f));
  ExpectNear(Corners(1), Vec4(80, 190, 120, 210), "hud quad in pixels");
  // The 1 in the last component makes this a point, so the matrix's translation applies. Its
  // height, for example, becomes 2 + 20 x 0.01 = 2.2, as a turn about y leaves heights alone.
  const Vec3 centreInWorld = Vec3(sign.canvasToWorld * Vec4(50, 20, 0, 1));
  const Vec3 expected = label.GetTransform().Position();
  EXPECT_NEAR(glm::length(centreInWorld - expected), 0.0f, kEps) << "the matrix puts the quad where the label is";
}

TEST_F(UiDrawListTest, ImagesWithoutASpriteAreRoundedShapes) {
  struct Case {
    const char* name;
    float radius, fill;
    Vec4 corners;  // x0, y0, x1, y1 for a 200 × 100 image centred at (540, 960)
    Vec4 params;
  };
  // `params` holds the half width, half height and corner radius of the part that is drawn, and
  // the radius may not exceed the smaller half. At a fill of 0.25 the width is 200 x 0.25 = 50, so
  // x runs from 440 to 490, the half width is 25 and the radius of 30 is cut to 25.
  const Case cases[] = {
      {"square", 0, 1, {440, 910, 640, 1010}, {100, 50, 0, 0}},
      {"rounded", 30, 1, {440, 910, 640, 1010}, {100, 50, 30, 0}},
      {"radius cut to half the height", 80, 1, {440, 910, 640, 1010}, {100, 50, 50, 0}},
      {"quarter filled from the left", 30, 0.25f, {440, 910, 490, 1010}, {25, 50, 25, 0}},
      {"fill above 1 is full", 0, 3, {440, 910, 640, 1010}, {100, 50, 0, 0}},
  };
  GameObject& canvas = MakeCanvas(engine, "canvas", 0);
  engine::Image& image = TaggedImage(engine, canvas, 1, {540, 960}, {200, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.cornerRadius = c.radius;
    image.fillAmount = c.fill;
    Build();
    ASSERT_EQ(list.QuadCount(), 1u);
    ExpectNear(Corners(0), c.corners, "corners");
    const float hw = c.params.x, hh = c.params.y;
    // For a shape, uv is not a texture coordinate but the corner's offset from the quad's centre,
    // in the same units as `params`. The order is bottom-left, bottom-right, top-right, top-left.
    const Vec2 uvs[] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int v = 0; v < 4; ++v) {
      const engine::UiVertex& vertex = list.Vertices()[v];
      // The mode travels as a float in the vertex, so the enum is cast before comparing.
      EXPECT_EQ(vertex.mode, static_cast<float>(UiDrawMode::Shape));
      ExpectNear(vertex.params, c.params, "params");
      EXPECT_NEAR(vertex.uv.x, uvs[v].x, kEps);
      EXPECT_NEAR(vertex.uv.y, uvs[v].y, kEps);
    }
  }
}

TEST_F(UiDrawListTest, QuadsShareABatchUntilTheTextureOrCanvasChanges) {
  auto textureA = std::make_shared<engine::Texture>();
  auto textureB = std::make_shared<engine::Texture>();
  auto spriteA = MakeSprite(textureA, Vec4(0.25f, 0.5f, 0.5f, 0.25f));
  auto spriteB = MakeSprite(textureB, Vec4(0, 0, 1, 1));
  GameObject& canvas = MakeCanvas(engine, "canvas", 0);
  auto text = [&](const char* s) {
    Element(engine, canvas, {540, 500}, {400, 80}).AddComponent<engine::Text>().text = s;
  };
  auto sprite = [&](const std::shared_ptr<engine::Sprite>& sp, int tag) {
    TaggedImage(engine, canvas, tag, {100, 100}, {100, 50}).sprite = engine::AssetRef<engine::Sprite>(sp);
  };
  TaggedImage(engine, canvas, 1);
  text("ab");
  TaggedImage(engine, canvas, 2);
  sprite(spriteA, 3);
  sprite(spriteA, 4);
  sprite(spriteB, 5);
  text("c");
  TaggedImage(engine, MakeCanvas(engine, "other", 1), 6);

  Build();
  struct Expected {
    UiTextureKind kind;
    const engine::Texture* sprite;
    uint32_t firstQuad, quadCount;
  };
  // Shapes need no texture and can share a batch with text: image 1, the glyphs "a" and "b" and
  // image 2 are quads 0 to 3, and the batch takes the font atlas although it began with a shape.
  // Both uses of sprite A merge, B splits, and "c" opens a second font batch because draw order
  // must be kept. The last image is on another canvas, and with no text near it needs no texture.
  const Expected expected[] = {{UiTextureKind::FontAtlas, nullptr, 0, 4},
                               {UiTextureKind::Sprite, textureA.get(), 4, 2},
                               {UiTextureKind::Sprite, textureB.get(), 6, 1},
                               {UiTextureKind::FontAtlas, nullptr, 7, 1},
                               {UiTextureKind::None, nullptr, 8, 1}};
  ASSERT_EQ(list.Batches().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("batch " + std::to_string(i));
    EXPECT_EQ(list.Batches()[i].texture, expected[i].kind);
    EXPECT_EQ(list.Batches()[i].spriteTexture, expected[i].sprite);
    EXPECT_EQ(list.Batches()[i].firstQuad, expected[i].firstQuad);
    EXPECT_EQ(list.Batches()[i].quadCount, expected[i].quadCount);
  }
  // Sprite quads map the sprite's rectangle of its texture.
  const engine::UiVertex* v = &list.Vertices()[4 * 4];
  EXPECT_EQ(v[0].mode, static_cast<float>(UiDrawMode::Sprite));
  // The sprite's rectangle (0.25, 0.5, 0.5, 0.25) is a corner and a size, so the far corner is
  // 0.25 + 0.5 = 0.75 and 0.5 + 0.25 = 0.75.
  ExpectNear(Vec4(v[0].uv, v[2].uv), Vec4(0.25f, 0.5f, 0.75f, 0.75f), "sprite uv");
}

TEST_F(UiDrawListTest, TextIsLaidOutInItsRectangleWithItsOutline) {
  GameObject& canvas = MakeCanvas(engine, "canvas", 0);
  auto& text = Element(engine, canvas, {300, 400}, {400, 100}).AddComponent<engine::Text>();
  text.text = "Shop";
  text.fontSize = 24;
  text.alignment = engine::TextAlignment::BottomRight;
  text.color = Color(1, 1, 0, 1);
  struct Case {
    float outlineWidth;
    float outlineAlpha;
    float expectedBasePixels;  // outline width at the atlas's size
  };
  // How much the distance field's value, read as 0 to 1, changes over one atlas pixel. Multiplying
  // a width in atlas pixels by it tells how far to lower the threshold to reach the outline's
  // outer edge.
  const float perTexel = 1.0f / (font->SdfScale() * 255.0f);
  const float edge = engine::FontAtlas::kOnEdgeValue / 255.0f;
  // An outline of 2 at font size 24 is 4 at the atlas's size, a factor of two. Zero alpha counts
  // as no outline. A width of 50 would be 100 and is capped at one pixel less than the padding
  // around a glyph.
  for (Case c : {Case{0, 1, 0}, Case{2, 1, 4}, Case{2, 0, 0}, Case{50, 1, engine::FontAtlas::kPadding - 1.0f}}) {
    SCOPED_TRACE("outline " + std::to_string(c.outlineWidth) + " alpha " + std::to_string(c.outlineAlpha));
    text.outlineWidth = c.outlineWidth;
    text.outlineColor = Color(0.2f, 0.1f, 0.0f, c.outlineAlpha);
    Build();
    engine::TextLayout expected;
    // The rectangle is the element's centre (300, 400) less half its size (200, 50). The expected
    // glyphs come from the same layout class, so this checks that the list passes on the right
    // rectangle and style, not the layout itself.
    expected.Layout(*font, text.text, engine::ScreenRect{100, 350, 400, 100}, text.Style());
    ASSERT_EQ(list.QuadCount(), expected.Quads().size());
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].texture, UiTextureKind::FontAtlas);
    const bool outlined = c.expectedBasePixels > 0;
    for (uint32_t q = 0; q < list.QuadCount(); ++q) {
      const engine::ScreenRect& r = expected.Quads()[q].rect;
      ExpectNear(Corners(q), Vec4(r.x, r.y, r.x + r.width, r.y + r.height), "glyph corners");
      const engine::UiVertex& v = list.Vertices()[q * 4];
      EXPECT_EQ(v.mode, static_cast<float>(UiDrawMode::Text));
      EXPECT_EQ(v.color, text.color.ToColor32());
      // Without an outline the field holds the text's own colour rather than the unused outline
      // colour.
      EXPECT_EQ(v.outlineColor, outlined ? text.outlineColor.ToColor32() : text.color.ToColor32());
      ExpectNear(v.params, Vec4(edge, edge - c.expectedBasePixels * perTexel, perTexel, 0), "text params");
    }
  }
}

TEST_F(UiDrawListTest, ScaledElementsScaleAboutTheirPivotWithTheirChildren) {
  GameObject& canvas = MakeCanvas(engine, "canvas", 0);
  engine::Image& parent = TaggedImage(engine, canvas, 1, {540, 960}, {200, 100});
  TaggedImage(engine, parent.GetGameObject(), 2, {640, 960}, {20, 20});
  // The scale is set after the child is placed. Placed afterwards, the child would keep its centre
  // at x = 640; this way its offset of 100 doubles and the centre goes to 740. Its half sizes of
  // 10 become 20 and 5, giving x 720 to 760 and y 955 to 965.
  parent.GetTransform().SetLocalScale(Vec3(2.0f, 0.5f, 1.0f));
  Build();
  ASSERT_EQ(list.QuadCount(), 2u);
  ExpectNear(Corners(0), Vec4(340, 935, 740, 985), "parent");
  // The child's centre moves away from the parent's pivot with the scale, and it scales too.
  ExpectNear(Corners(1), Vec4(720, 955, 760, 965), "child");
}

TEST_F(UiDrawListTest, ElementsTurnedAboutZTurnAboutTheirPivotKeepingTheirShape) {
  // A 200 x 100 rectangle with its pivot at its bottom-left corner (100, 200).
  struct Case {
    float degrees;
    Vec2 corners[4];  // bottom-left, bottom-right, top-right, top-left of the unturned quad, where they land
  };
  // Positive angles turn counter-clockwise: at 90 degrees an offset (x, y) from the pivot becomes
  // (-y, x). The top-right corner, at offset (200, 100), goes to (-100, 200) and lands on (0,
  // 400). The vertex order turns with the quad, so the first vertex stays the corner at the pivot.
  const Case cases[] = {
      {0.0f, {{100, 200}, {300, 200}, {300, 300}, {100, 300}}},
      {90.0f, {{100, 200}, {100, 400}, {0, 400}, {0, 200}}},
      {-90.0f, {{100, 200}, {100, 0}, {200, 0}, {200, 200}}},
      {180.0f, {{100, 200}, {-100, 200}, {-100, 100}, {100, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    engine::Engine e(test::TestEngineOptions());
    e.GetScreen().SetSize(1080, 1920);
    GameObject& canvas = MakeCanvas(e, "canvas", 0);
    engine::Image& image = TaggedImage(e, canvas, 1, {100, 200}, {200, 100});
    image.cornerRadius = 10.0f;
    // The pivot is the point of the rectangle that sits at the transform's position. Moving it to
    // the corner leaves (100, 200) in place and lets the rectangle extend right and up from there,
    // instead of being centred on it.
    image.GetGameObject().GetComponent<engine::RectTransform>()->pivot = Vec2(0.0f, 0.0f);
    image.GetTransform().SetLocalRotation(engine::QuatFromEuler(Vec3(0.0f, 0.0f, c.degrees)));
    UiDrawList turned;
    UiDrawList::Build(e, font, turned);
    ASSERT_EQ(turned.QuadCount(), 1u) << c.degrees;
    for (int i = 0; i < 4; ++i) {
      const engine::UiVertex& v = turned.Vertices()[i];
      EXPECT_NEAR(v.position.x, c.corners[i].x, kEps) << c.degrees << " degrees, corner " << i;
      EXPECT_NEAR(v.position.y, c.corners[i].y, kEps) << c.degrees << " degrees, corner " << i;
      // The rounded shape is filled in the quad's own frame: the offsets from its centre do not turn.
      EXPECT_NEAR(std::abs(v.uv.x), 100.0f, kEps) << c.degrees;
      EXPECT_NEAR(std::abs(v.uv.y), 50.0f, kEps) << c.degrees;
    }
  }
}

TEST_F(UiDrawListTest, AChildTurnsWithItsParent) {
  GameObject& canvas = MakeCanvas(engine, "canvas", 0);
  engine::Image& parent = TaggedImage(engine, canvas, 1, {540, 960}, {100, 100});
  engine::Image& child = TaggedImage(engine, parent.GetGameObject(), 2, {640, 960}, {20, 20});
  // Turned after the child was placed, so the child's offset of (100, 0) swings to (0, 100) and
  // its centre goes from (640, 960) to (540, 1060).
  parent.GetTransform().SetLocalRotation(engine::QuatFromEuler(Vec3(0.0f, 0.0f, 90.0f)));
  Build();
  ASSERT_EQ(list.QuadCount(), 2u);
  // The child now sits above the parent's pivot and is itself turned: its bottom-left corner is at
  // its centre plus the turned offset (-10, -10) -> (10, -10).
  const Vec3& bottomLeft = list.Vertices()[4].position;
  const Vec2 childCenter(child.GetTransform().Position());
  EXPECT_NEAR(childCenter.x, 540.0f, kEps);
  EXPECT_NEAR(childCenter.y, 1060.0f, kEps);
  EXPECT_NEAR(bottomLeft.x, 550.0f, kEps);
  EXPECT_NEAR(bottomLeft.y, 1050.0f, kEps);
}

TEST_F(UiDrawListTest, RebuildingAfterAWarmUpFrameAllocatesNothing) {
  auto texture = std::make_shared<engine::Texture>();
  auto sprite = MakeSprite(texture, Vec4(0, 0, 1, 1));
  GameObject& hud = MakeCanvas(engine, "hud", 0);
  engine::Image& panel = TaggedImage(engine, hud, 1, {540, 300}, {900, 400});
  panel.cornerRadius = 24;
  auto& button = TaggedImage(engine, panel.GetGameObject(), 2, {540, 300}, {300, 120})
                     .GetGameObject()
                     .AddComponent<engine::Button>();
  auto& label = Element(engine, button.GetGameObject(), {540, 300}, {280, 100}).AddComponent<engine::Text>();
  label.text = "Upgrade the bakery";
  label.bestFit = true;
  label.outlineWidth = 2;
  TaggedImage(engine, hud, 3, {100, 100}, {64, 64}).sprite = engine::AssetRef<engine::Sprite>(sprite);
  GameObject& sign = MakeCanvas(engine, "sign", 1, CanvasRenderMode::WorldSpace);
  Element(engine, sign, {0, 0}, {200, 60}).AddComponent<engine::Text>().text = "12 / 20";
  MakeCanvas(engine, "empty", 2);

  // This build may allocate as the buffers grow to fit the scene. The counted builds below need no
  // more room than it did.
  Build();  // warm-up
  const size_t vertices = list.Vertices().capacity(), indices = list.Indices().capacity(),
               batches = list.Batches().capacity();
  // Kept besides the capacities because a buffer replaced by another of equal capacity would
  // change nothing but its address.
  const engine::UiVertex* vertexData = list.Vertices().data();
  const uint32_t quads = list.QuadCount();
  ASSERT_GT(quads, 10u);

  // Changed before counting starts, so the assignment itself is not measured. The new text must
  // not be longer than the old one, or the buffers could have a real reason to grow.
  label.text = "Upgrade";  // shorter text, another look: still nothing new to allocate
  button.SetPointerState(true, true);
  long allocations = 0;
  {
    test::AllocationCounter counter;
    Build();
    Build();
    // Read while the counter is alive and checked after it is gone, so allocations made by the
    // assertions do not count.
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(list.Vertices().capacity(), vertices);
  EXPECT_EQ(list.Indices().capacity(), indices);
  EXPECT_EQ(list.Batches().capacity(), batches);
  EXPECT_EQ(list.Vertices().data(), vertexData);
  // Fewer quads prove that the shorter label was really laid out again and that the zero count
  // does not come from reusing the old result.
  EXPECT_LT(list.QuadCount(), quads);
}

}  // namespace

namespace {

// A canvas faded to 0.4 draws its image (alpha 0.5) at 0.2 and its text's fill and outline at 0.4 of
// their own; a canvas under it, and a canvas beside it, keep their alpha.
TEST_F(UiDrawListTest, ACanvasGroupFadesItsOwnCanvasOnly) {
  GameObject& faded = MakeCanvas(engine, "faded", 0);
  faded.AddComponent<engine::CanvasGroup>().alpha = 0.4f;
  TaggedImage(engine, faded, 1).color.a = 0.5f;
  auto& text = Element(engine, faded, {540, 700}, {400, 100}, "text").AddComponent<engine::Text>();
  text.text = "I";
  text.color = Tagged(2);
  text.outlineColor = Color(0, 0, 0, 1);
  // The outline needs a width: without one the outline colour equals the fill colour, and the
  // outline check would just repeat the fill check.
  text.outlineWidth = 2.0f;
  // A child of the faded canvas in the hierarchy, yet the group's alpha must stop at it because it
  // is a canvas itself.
  GameObject& inner = MakeCanvas(engine, "inner", 0, CanvasRenderMode::ScreenSpaceOverlay, &faded);
  TaggedImage(engine, inner, 3);
  GameObject& beside = MakeCanvas(engine, "beside", 1);
  TaggedImage(engine, beside, 4);
  Build();
  // Indexed by tag, with slot 0 unused. A tag that is never drawn stays at -1 and fails its check,
  // and at() throws on a red byte above 4 instead of writing past the end.
  std::vector<int> alphas(5, -1), outlines(5, -1);
  for (size_t v = 0; v < list.Vertices().size(); v += 4) {
    alphas.at(list.Vertices()[v].color.r) = list.Vertices()[v].color.a;
    outlines.at(list.Vertices()[v].color.r) = list.Vertices()[v].outlineColor.a;
  }
  EXPECT_EQ(alphas[1], 51) << "255 x 0.5 x 0.4";
  EXPECT_EQ(alphas[2], 102) << "255 x 0.4";
  EXPECT_EQ(outlines[2], 102);
  EXPECT_EQ(alphas[3], 255) << "a canvas of its own";
  EXPECT_EQ(alphas[4], 255);
}

}  // namespace
