// The ground's pattern: fixed in the world, so that a camera following a walker sees it move.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "render/RenderFixture.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

const Color kLawn{0.47f, 0.70f, 0.38f};

class GroundRenderTest : public test::RenderFixture {
 protected:
  // A 100 m ground and the game's follow camera, looking down at 48 degrees from behind the spot.
  // A later ground replaces the one before.
  engine::Material& SpawnGround(const std::string& shader) {
    if (_ground) _ground->SetActive(false);
    _ground = &SpawnMesh("Ground", "Plane", shader, kLawn);
    _ground->GetTransform().SetLocalScale(Vec3(10, 1, 10));
    if (!_cameraObject) _cameraObject = &SpawnCamera(Vec3(0, 11, -9.5f), Vec3(48, 0, 0));
    return _ground->GetComponent<engine::MeshRenderer>()->GetMaterial();
  }
  void MoveCamera(float dz) { _cameraObject->GetTransform().SetPosition(Vec3(0, 11, -9.5f + dz)); }

  // Mean brightness and its spread over a square of the picture.
  struct Patch {
    double mean = 0, spread = 0;
  };
  static Patch Measure(const engine::ImageRGBA& image, Vec2 centre, int half) {
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = int(centre.y) - half; y < int(centre.y) + half; ++y) {
      for (int x = int(centre.x) - half; x < int(centre.x) + half; ++x) {
        const uint8_t* p = image.At(x, y);
        const double v = (p[0] + p[1] + p[2]) / 3.0;
        sum += v;
        squares += v * v;
        ++n;
      }
    }
    Patch patch;
    patch.mean = sum / n;
    patch.spread = std::sqrt(std::max(0.0, squares / n - patch.mean * patch.mean));
    return patch;
  }

  engine::GameObject* _cameraObject = nullptr;
  engine::GameObject* _ground = nullptr;
};

TEST_F(GroundRenderTest, MownStripesStayInTheWorldAsTheCameraMoves) {
  engine::Material& lawn = SpawnGround("Ground");
  lawn.SetFloat("_StripeWidth", 2.5f);
  lawn.SetFloat("_StripeContrast", 0.1f);
  // The middle of a band, 5 m ahead of where the camera looks from.
  const Vec2 spot = ToImage(Vec3(0, 0, 5));
  const Patch here = Measure(RenderFrames(1), spot, 4);
  ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();

  MoveCamera(2.5f);  // one band on: the same spot on screen shows the other band
  const Patch next = Measure(RenderFrames(1), spot, 4);
  MoveCamera(5.0f);  // two bands on: the first band again
  const engine::ImageRGBA twoOn = RenderFrames(1);
  Keep(twoOn, "ground_render_test_stripes");
  const Patch again = Measure(twoOn, spot, 4);
  EXPECT_GT(std::abs(here.mean - next.mean), 20.0) << "a walker sees the bands pass";
  EXPECT_LT(std::abs(here.mean - again.mean), 3.0) << "the bands repeat every two widths";
}

TEST_F(GroundRenderTest, TuftsAndSlabsGiveTheGroundATextureThatAPlainLitPlaneLacks) {
  const struct {
    const char* name;
    const char* shader;
    float tufts, slab;
    bool textured;
  } cases[] = {
      {"plain lit", "Lit", 0.0f, 0.0f, false},
      {"ground without a pattern", "Ground", 0.0f, 0.0f, false},
      {"tufts", "Ground", 0.09f, 0.0f, true},
      {"slabs", "Ground", 0.0f, 0.8f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Material& ground = SpawnGround(c.shader);
    ground.SetFloat("_TuftContrast", c.tufts);
    ground.SetFloat("_TileSize", c.slab);
    const engine::ImageRGBA image = RenderFrames(1);
    ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();
    const Patch patch = Measure(image, ToImage(Vec3(0, 0, 2)), 40);
    if (c.textured) {
      EXPECT_GT(patch.spread, 3.0);
    } else {
      EXPECT_LT(patch.spread, 1.5);
    }
  }
}

}  // namespace
