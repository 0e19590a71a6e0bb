// A building stage's reveal cut, drawn with real GL where a level puts it: away from the world's
// origin and raised, under a parent of its own. The cut is "_DiscardFactor" metres above the
// stage's own height, so a cut measured from anywhere else shows a wall cut at the wrong height.

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "render/RenderFixture.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

const Color kWall{0.30f, 0.45f, 0.95f};
const Color kGrass{0.45f, 0.78f, 0.35f};

class RevealRenderTest : public test::RenderFixture {};

TEST_F(RevealRenderTest, AStageRaisedAwayFromTheOriginIsCutAtItsOwnHeightPlusTheRevealValue) {
  const Vec3 site(23.5f, 0.0f, 17.25f);
  SpawnCamera(site + Vec3(0.0f, 11.0f, -15.0f), Vec3(45.0f, 0.0f, 0.0f));
  // Grass behind the wall, not the blue sky.
  engine::GameObject& ground = SpawnMesh("Ground", "Plane", "Lit", kGrass);
  ground.GetTransform().SetPosition(site);
  ground.GetTransform().SetLocalScale(Vec3(4.0f, 1.0f, 4.0f));
  // A plot on a terrace 0.75 m up, its stage 0.5 m above the plot: the stage stands at 1.25 m.
  engine::GameObject& plot = Spawn("Plot");
  plot.GetTransform().SetPosition(site + Vec3(0.0f, 0.75f, 0.0f));
  engine::GameObject& stage = Spawn("Stage", &plot);
  stage.GetTransform().SetLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
  // A 4 m wall on the stage (1.25 m to 5.25 m), revealed 2 m: drawn up to 3.25 m.
  engine::GameObject& wall = SpawnMesh("Wall", "Cube", "Lit", kWall, &stage);
  wall.GetTransform().SetLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
  wall.GetTransform().SetLocalScale(Vec3(6.0f, 4.0f, 1.0f));
  wall.GetComponent<engine::MeshRenderer>()->GetMaterial().SetFloat("_DiscardFactor", 2.0f);
  engine::ImageRGBA image = RenderFrames(3);
  Keep(image, "reveal_render_test");
  ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();

  auto wallPixels = [&](float height) {
    const Vec2 p = ToImage(site + Vec3(-1.5f, height, -0.5f));
    return test::CountPixels(image, test::PixelRect{int(p.x) - 6, int(p.y) - 4, int(p.x) + 6, int(p.y) + 4},
                             [](const uint8_t* px) { return test::HueNear(px, kWall, 20.0f); });
  };
  // 0.35 m below the cut and above it, and near the stage's foot; a cut from the world's origin
  // (at 2 m) or from the stage's height within its plot (at 2.5 m) would leave out the first.
  EXPECT_GT(wallPixels(2.9f), 60) << "0.35 m under the cut the wall is drawn";
  EXPECT_GT(wallPixels(1.6f), 60) << "so is its foot";
  EXPECT_EQ(wallPixels(3.6f), 0) << "0.35 m over the cut nothing of it is";
  EXPECT_EQ(wallPixels(4.9f), 0);
}

}  // namespace
