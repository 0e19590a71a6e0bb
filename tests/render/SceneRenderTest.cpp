// What the OpenGL renderer draws, judged by the colours a player would see.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "render/RenderFixture.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using test::PixelRect;

const Color kGrass{0.45f, 0.78f, 0.35f};
const Color kWall{0.30f, 0.45f, 0.95f};
const Color kBuilder{0.95f, 0.63f, 0.03f};
const Color kMedic{0.25f, 0.65f, 0.84f};
const Color kFarmer{0.75f, 0.25f, 0.85f};

class SceneRenderTest : public test::RenderFixture {
 protected:
  void BuildTown() {
    SpawnCamera(Vec3(0, 11, -11), Vec3(45, 0, 0));
    SpawnMesh("Ground", "Plane", "Lit", kGrass).GetTransform().SetLocalScale(Vec3(4, 1, 4));
    // A 4 m tall wall whose stage is revealed to 2 m.
    engine::GameObject& stage = Spawn("Stage");
    stage.GetTransform().SetPosition(Vec3(0, 0, 4));
    engine::GameObject& wall = SpawnMesh("Wall", "Cube", "Lit", kWall, &stage);
    wall.GetTransform().SetLocalPosition(Vec3(0, 2, 0));
    wall.GetTransform().SetLocalScale(Vec3(6, 4, 1));
    wall.GetComponent<engine::MeshRenderer>()->GetMaterial().SetFloat("_DiscardFactor", 2.0f);
    // Three trades, a cluster each, in front of the wall.
    const struct {
      const char* mesh;
      Color color;
      float x;
    } trades[] = {
        {"Worker_Builder", kBuilder, -4.0f}, {"Worker_Medic", kMedic, 0.0f}, {"Worker_Farmer", kFarmer, 4.0f}};
    for (const auto& t : trades) {
      auto material = std::make_shared<engine::Material>();
      material->shader = "Crowd";
      material->color = t.color;
      for (int i = 0; i < 9; ++i) {
        engine::GameObject& w = Spawn(t.mesh);
        auto& r = w.AddComponent<engine::MeshRenderer>();
        r.mesh = t.mesh;
        r.sharedMaterial = engine::AssetRef<engine::Material>(material);
        w.GetTransform().SetPosition(Vec3(t.x + (i % 3 - 1) * 0.8f, 0, -2.0f + (i / 3) * 0.8f));
        w.GetTransform().SetLocalScale(Vec3(1.6f));
      }
    }
  }
  PixelRect Around(const Vec3& world, int half) const {
    Vec2 p = ToImage(world);
    return PixelRect{int(p.x) - half, int(p.y) - half, int(p.x) + half, int(p.y) + half};
  }
};

TEST_F(SceneRenderTest, GroundWallCutAtItsRevealHeightAndACrowdInItsTradeColours) {
  BuildTown();
  engine::ImageRGBA image = RenderFrames(3);
  Keep(image, "scene_render_test");
  ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();

  // The ground fills the bottom of the picture, away from the crowd.
  auto grass = [](const uint8_t* p) { return test::HueNear(p, kGrass, 25.0f); };
  EXPECT_GT(CountPixels(image, Around(Vec3(0, 0, -6), 20), grass), 1200);

  // The wall's lower half is drawn, blue; above the 2 m cut nothing of it is.
  auto wall = [](const uint8_t* p) { return test::HueNear(p, kWall, 20.0f); };
  EXPECT_GT(CountPixels(image, Around(Vec3(-2, 0.8f, 3.5f), 12), wall), 400);
  EXPECT_EQ(CountPixels(image, Around(Vec3(-2, 3.2f, 3.5f), 12), wall), 0);
  EXPECT_EQ(CountPixels(image, Around(Vec3(2, 3.6f, 3.5f), 12), wall), 0);

  // Each trade's cluster shows its trade's colour, and not another trade's.
  const struct {
    Color own, other;
    float x;
  } clusters[] = {{kBuilder, kMedic, -4.0f}, {kMedic, kFarmer, 0.0f}, {kFarmer, kMedic, 4.0f}};
  for (const auto& c : clusters) {
    PixelRect r = Around(Vec3(c.x, 0.6f, -1.2f), 40);
    EXPECT_GT(CountPixels(image, r, [&](const uint8_t* p) { return test::HueNear(p, c.own); }), 150) << c.x;
    EXPECT_LT(CountPixels(image, r, [&](const uint8_t* p) { return test::HueNear(p, c.other); }), 20) << c.x;
  }
  EXPECT_EQ(gl->Stats().crowdInstances, 27);
  EXPECT_EQ(gl->Stats().crowdDrawCalls, 3);
}

TEST_F(SceneRenderTest, DrawingOneRendererAtATimeGivesTheSamePictureAsInstancing) {
  BuildTown();
  engine::ImageRGBA instanced = RenderFrames(2);
  int instancedCalls = gl->Stats().drawCalls;
  gl->SetInstancing(false);
  engine::ImageRGBA single = RenderFrames(1);
  // The crowd animates with time, so compare the still parts: the ground and the wall.
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t *a = instanced.At(x, y), *b = single.At(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) ++differing;
    }
  }
  EXPECT_LT(differing, kWidth * kHeight / 50);  // only where characters moved
  EXPECT_GT(gl->Stats().drawCalls, instancedCalls + 20);
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
}

// Characters behind the camera and far to the side, and a slab up behind the camera whose shadow
// falls on the middle of the view (30 m up the default light's ray from the origin): leaving out
// what lies outside the view changes not one pixel, and the slab still shades the ground.
TEST_F(SceneRenderTest, LeavingOutWhatLiesOutsideTheViewGivesTheSamePicture) {
  BuildTown();
  auto material = std::make_shared<engine::Material>();
  material->shader = "Crowd";
  material->color = kBuilder;
  for (Vec3 at : {Vec3(0, 0, -30), Vec3(-3, 0, -25), Vec3(40, 0, 0), Vec3(-40, 0, 10)}) {
    engine::GameObject& w = Spawn("Worker_Builder");
    auto& r = w.AddComponent<engine::MeshRenderer>();
    r.mesh = "Worker_Builder";
    r.sharedMaterial = engine::AssetRef<engine::Material>(material);
    w.GetTransform().SetPosition(at);
  }
  engine::GameObject& slab = SpawnMesh("Slab", "Cube", "Lit", kWall);
  slab.GetTransform().SetPosition(-30.0f * glm::normalize(Vec3(0.45f, -1.0f, 0.35f)));
  slab.GetTransform().SetLocalScale(Vec3(6, 0.3f, 6));

  RenderFrames(2);
  gl->Render(engine.GetScene());
  const engine::ImageRGBA culled = gl->Capture();
  const engine::RenderStats culledStats = gl->Stats();
  gl->SetCulling(false);
  gl->Render(engine.GetScene());  // the same moment: no time passes between the two
  const engine::ImageRGBA everything = gl->Capture();
  ASSERT_EQ(culled.width, everything.width);
  ASSERT_EQ(culled.height, everything.height);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) differing += std::memcmp(culled.At(x, y), everything.At(x, y), 4) != 0;
  }
  EXPECT_EQ(differing, 0);
  // Darker grass under the slab's shadow than beside it.
  auto brightness = [&](const Vec3& at) {
    const Vec2 p = ToImage(at);
    const uint8_t* c = culled.At(static_cast<int>(p.x), static_cast<int>(p.y));
    return c[0] + c[1] + c[2];
  };
  EXPECT_LT(brightness(Vec3(-2, 0, 1.5f)) + 30, brightness(Vec3(-7, 0, 1.5f))) << "the slab's shadow is drawn";
  EXPECT_EQ(culledStats.crowdInstances, 27) << "the town's crowd, all in view";
  EXPECT_EQ(gl->Stats().crowdInstances, 31) << "without culling the four out of view are drawn too";
  EXPECT_GE(culledStats.culled, 4);
  EXPECT_EQ(gl->Stats().culled, 0);
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
}

TEST_F(SceneRenderTest, ALabelAndAButtonAreDrawnOverTheSceneAndTheButtonShowsItsPressedLook) {
  BuildTown();
  engine::GameObject& canvas = Spawn("HUD");
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::RectTransform>();
  auto element = [&](const std::string& name, engine::GameObject& parent, Vec2 size,
                     Vec2 position) -> engine::GameObject& {
    engine::GameObject& o = Spawn(name, &parent);
    auto& r = o.AddComponent<engine::RectTransform>();
    r.SetAnchors(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f));
    r.sizeDelta = size;
    r.SetAnchoredPosition(position);
    return o;
  };
  // A white title with a dark outline on a dark panel, and a green button below it.
  engine::GameObject& panel = element("Panel", canvas, Vec2(440, 90), Vec2(0, -80));
  panel.AddComponent<engine::Image>().color = Color(0.1f, 0.1f, 0.15f, 1.0f);
  engine::GameObject& title = element("Title", panel, Vec2(440, 90), Vec2(0, -45));
  auto& text = title.AddComponent<engine::Text>();
  text.text = "Green Hollow";
  text.fontSize = 56;
  text.outlineWidth = 3;
  engine::GameObject& buttonObject = element("Play", canvas, Vec2(240, 90), Vec2(0, -260));
  auto& image = buttonObject.AddComponent<engine::Image>();
  image.color = Color(0.2f, 0.75f, 0.3f, 1.0f);
  image.cornerRadius = 30;
  auto& button = buttonObject.AddComponent<engine::Button>();
  button.pressedColor = Color(0.4f, 0.4f, 0.4f, 1.0f);

  engine::ImageRGBA image1 = RenderFrames(1);
  Keep(image1, "scene_render_test_ui");
  // Image rows run from the top; pivots are centred: the panel spans rows 35..125, the button 215..305.
  auto white = [](const uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; };
  auto dark = [](const uint8_t* p) { return p[0] < 40 && p[1] < 40 && p[2] < 50; };
  const PixelRect titleRect{60, 40, 480, 120};
  EXPECT_GT(CountPixels(image1, titleRect, white), 1000) << "the title's letters";
  EXPECT_GT(CountPixels(image1, titleRect, dark), 8000) << "the panel around them";
  const PixelRect buttonRect{160, 225, 380, 295};
  auto green = [](const uint8_t* p) { return test::HueNear(p, Color(0.2f, 0.75f, 0.3f), 12.0f); };
  EXPECT_GT(CountPixels(image1, buttonRect, green), 220 * 70 * 9 / 10);
  // Rounded corners: the button's very corner shows the scene, not the button.
  EXPECT_FALSE(green(image1.At(151, 216)));

  // A finger held on the button: it is drawn in its pressed tint, darker than before.
  engine.Input().Pointers().Push(engine::PointerEvent{engine::PointerPhase::Down, 1, Vec2(270, kHeight - 260), false});
  engine::ImageRGBA image2 = RenderFrames(1);
  ASSERT_TRUE(button.IsPressed());
  auto brightness = [&](const engine::ImageRGBA& im) {
    long sum = 0;
    for (int y = buttonRect.y0; y < buttonRect.y1; ++y) {
      for (int x = buttonRect.x0; x < buttonRect.x1; ++x) sum += im.At(x, y)[1];
    }
    return sum / ((buttonRect.x1 - buttonRect.x0) * (buttonRect.y1 - buttonRect.y0));
  };
  EXPECT_LT(brightness(image2), brightness(image1) * 6 / 10);
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
}

TEST_F(SceneRenderTest, AWorldSpaceLabelIsDrawnWhereItStandsAndHiddenBehindWhatIsInFront) {
  BuildTown();
  // A progress label 5 m up above the wall, turned toward the camera, 0.01 m per canvas unit.
  engine::GameObject& board = Spawn("Progress");
  board.GetTransform().SetPosition(Vec3(0, 5, 4));
  board.GetTransform().SetRotation(engine::QuatFromEuler(Vec3(45, 0, 0)));
  board.GetTransform().SetLocalScale(Vec3(0.01f));
  board.AddComponent<engine::Canvas>().renderMode = engine::CanvasRenderMode::WorldSpace;
  board.AddComponent<engine::RectTransform>().sizeDelta = Vec2(300, 120);
  engine::GameObject& label = Spawn("Label", &board);
  auto& rect = label.AddComponent<engine::RectTransform>();
  rect.SetAnchors(Vec2(0), Vec2(1));
  rect.sizeDelta = Vec2(0);
  auto& text = label.AddComponent<engine::Text>();
  text.text = "0/3";
  text.fontSize = 100;
  text.color = Color(1.0f, 0.08f, 0.08f);  // a red nothing else in the scene has

  engine::ImageRGBA image = RenderFrames(1);
  Keep(image, "scene_render_test_world_label");
  auto red = [](const uint8_t* p) { return test::HueNear(p, Color(1.0f, 0.08f, 0.08f), 12.0f); };
  const Vec2 at = ToImage(Vec3(0, 5, 4));
  EXPECT_GT(test::CountPixels(image, PixelRect{int(at.x) - 90, int(at.y) - 60, int(at.x) + 90, int(at.y) + 60}, red),
            300);
  EXPECT_EQ(test::CountPixels(image, PixelRect{0, 0, kWidth, int(at.y) - 120}, red), 0);

  // Behind the wall, the label is hidden by it.
  board.GetTransform().SetPosition(Vec3(0, 0.5f, 5));
  engine::ImageRGBA hidden = RenderFrames(1);
  EXPECT_EQ(test::CountPixels(hidden, PixelRect{0, 0, kWidth, kHeight}, red), 0);
}

// A red panel in front of a green one, faced straight on: the dither fade leaves out the share of
// the panel's pixels it names, and the green behind shows through exactly there.
TEST_F(SceneRenderTest, AFadedMeshLetsWhatStandsBehindShowThroughInItsShareOfPixels) {
  SpawnCamera(Vec3(0, 0, -10), Vec3(0, 0, 0));
  engine::GameObject& back = SpawnMesh("Back", "Cube", "Unlit", Color{0.1f, 0.9f, 0.1f});
  back.GetTransform().SetPosition(Vec3(0, 0, 4));
  back.GetTransform().SetLocalScale(Vec3(12, 12, 1));
  engine::GameObject& front = SpawnMesh("Front", "Cube", "Unlit", Color{0.9f, 0.1f, 0.1f});
  front.GetTransform().SetLocalScale(Vec3(2, 2, 0.2f));
  // The middle of the panel, well inside its edges: 32 x 32 pixels hold 64 whole 4 x 4 tiles of
  // the pattern, whatever their alignment, so a fade of n sixteenths shows exactly that share.
  const Vec2 c = ToImage(Vec3(0, 0, 0));
  const PixelRect middle{int(c.x) - 16, int(c.y) - 16, int(c.x) + 16, int(c.y) + 16};
  for (const float fade : {0.0f, 0.5f, 0.75f}) {
    SCOPED_TRACE(fade);
    front.GetComponent<engine::MeshRenderer>()->EditPropertyBlock().SetFloat("_DitherFade", fade);
    engine::ImageRGBA image = RenderFrames(1);
    Keep(image, "dither_fade");
    const int green = test::CountPixels(image, middle, [](const uint8_t* p) { return p[1] > 150 && p[0] < 100; });
    const int red = test::CountPixels(image, middle, [](const uint8_t* p) { return p[0] > 150 && p[1] < 100; });
    EXPECT_EQ(green + red, 32 * 32) << "every pixel is the panel's or the one behind it";
    EXPECT_NEAR(static_cast<float>(green) / (32.0f * 32.0f), fade, 0.01f);
  }
}

}  // namespace
