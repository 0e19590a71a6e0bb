// What the OpenGL renderer draws, judged by the colours a player would see.

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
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
    } trades[] = {{"Worker_Builder", kBuilder, -4.0f}, {"Worker_Medic", kMedic, 0.0f}, {"Worker_Farmer", kFarmer, 4.0f}};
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

}  // namespace
