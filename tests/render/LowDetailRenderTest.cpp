// A worker far away is drawn with its low-detail mesh: seen through the game's camera, a near
// worker's picture does not change at all when its renderer names one, and a far worker drawn with
// it looks nearly the same as with its own mesh.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "CharacterAnimationFiles.h"
#include "engine/render/Camera.h"
#include "engine/render/LevelOfDetail.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "render/RenderFixture.h"

namespace {

using engine::Vec3;

class LowDetailRenderTest : public test::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    for (const char* mesh : {"Worker_Cook", "Worker_Cook_Low"}) {
      std::string error;
      auto baked = CharacterAnimationFiles::Bake(mesh, error);
      ASSERT_NE(baked, nullptr) << error;
      engine.Graphics().BakedAnimations().Register(baked);
    }
    // The game's camera as it frames a large town.
    SpawnCamera(Vec3(0, 16, -14), Vec3(48, 0, 0));
    camera->fieldOfView = 50.0f;
    // The cook's template says when its low-detail mesh stands in.
    nlohmann::json cook = nlohmann::json::parse(std::ifstream(TRADESFOLK_ASSETS "/templates/characters/cook.json"));
    const nlohmann::json& fields = cook["components"][0]["fields"];
    lowMesh = fields.at("lowDetailMesh").get<std::string>();
    threshold = fields.at("lowDetailBelow").get<float>();
  }

  /// A walking cook at `position`, turned a little towards the camera.
  engine::MeshRenderer& Cook(const Vec3& position) {
    engine::GameObject& o = SpawnMesh("Cook", "Worker_Cook", "Crowd", engine::Color(0.90f, 0.22f, 0.20f));
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetRotation(engine::QuatFromEuler(Vec3(0, 200, 0)));
    auto& r = *o.GetComponent<engine::MeshRenderer>();
    r.EditPropertyBlock().SetFloat(engine::ShaderProperty::PropertyToID("_TexLerp"), 1.0f);
    return r;
  }

  /// The picture with the cook's renderer naming its low-detail mesh or not, at the same moment of
  /// its walk (the frame does not advance the clock).
  engine::ImageRGBA Drawn(engine::MeshRenderer& r, bool lowDetail, long long& vertices) {
    r.lowDetailMesh = lowDetail ? lowMesh : "";
    r.lowDetailBelow = lowDetail ? threshold : 0.0f;
    engine.Step(0.0f);
    vertices = gl->Stats().vertices;
    return gl->Capture();
  }

  /// How much of the view's height the cook at `position` spans.
  float Spans(const Vec3& position) const {
    engine::LevelOfDetail detail;
    detail.SetView(camera->ProjectionMatrix(float(kWidth) / float(kHeight)) * camera->ViewMatrix());
    const engine::MeshData& m = *engine::MeshLibrary::Find("Worker_Cook");
    return detail.ScreenHeight(position + (m.boundsMin + m.boundsMax) * 0.5f, glm::length(m.boundsMax - m.boundsMin) * 0.5f);
  }

  std::string lowMesh;
  float threshold = 0.0f;
};

TEST_F(LowDetailRenderTest, ANearWorkerIsUnchangedAndAFarOneLooksAlmostTheSame) {
  ASSERT_EQ(lowMesh, "Worker_Cook_Low");
  ASSERT_GT(threshold, 0.0f);
  RenderFrames(2);  // the first frames upload what they need
  // Near: where the camera looks. Far: along the view, just far enough away to be
  // under the threshold, where the low-detail mesh looks its largest.
  const Vec3 near(0, 0, 0.5f);
  ASSERT_GT(Spans(near), threshold);
  Vec3 far = near;
  while (Spans(far) >= threshold * 0.97f) far.z += 0.25f;

  long long vertices = 0;
  engine::MeshRenderer& nearCook = Cook(near);
  const engine::ImageRGBA before = Drawn(nearCook, false, vertices);
  const engine::ImageRGBA after = Drawn(nearCook, true, vertices);
  Keep(after, "low_detail_near");
  EXPECT_EQ(vertices, static_cast<long long>(engine::MeshLibrary::Find("Worker_Cook")->vertices.size()));
  EXPECT_TRUE(before.pixels == after.pixels) << "a near worker looks different once it names a low-detail mesh";
  nearCook.GetGameObject().SetActive(false);

  engine.Step(0.0f);
  const engine::ImageRGBA empty = gl->Capture();
  engine::MeshRenderer& farCook = Cook(far);
  const engine::ImageRGBA full = Drawn(farCook, false, vertices);
  const engine::ImageRGBA low = Drawn(farCook, true, vertices);
  Keep(full, "low_detail_far_full");
  Keep(low, "low_detail_far_low");
  EXPECT_EQ(vertices, static_cast<long long>(engine::MeshLibrary::Find(lowMesh)->vertices.size()));
  // The cook's pixels in each picture are those that differ from the empty one.
  auto differ = [](const uint8_t* a, const uint8_t* b, int by) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > by;
  };
  int inFull = 0, inLow = 0, inBoth = 0, changed = 0;
  double colourDiff = 0;
  double meanFull[3] = {}, meanLow[3] = {};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool f = differ(full.At(x, y), empty.At(x, y), 24), l = differ(low.At(x, y), empty.At(x, y), 24);
      for (int k = 0; k < 3; ++k) {
        if (f) meanFull[k] += full.At(x, y)[k];
        if (l) meanLow[k] += low.At(x, y)[k];
      }
      inFull += f;
      inLow += l;
      inBoth += f && l;
      if (!f && !l) continue;
      changed += differ(full.At(x, y), low.At(x, y), 60);
      for (int k = 0; k < 3; ++k) colourDiff += std::abs(full.At(x, y)[k] - low.At(x, y)[k]) / 3.0;
    }
  }
  const int inEither = inFull + inLow - inBoth;
  ASSERT_GT(inFull, 300) << "the far cook is drawn, some 40 pixels tall";
  // Judged as a player sees a figure of that size: by its outline and its colour as a whole. The
  // outline may differ by the odd pixel along its edge (measured: 94 % shared); the colour of the
  // whole by a few levels (measured: under 5 of 255), far below a step of shade one sees. Pixel by
  // pixel, the faces of a pixel or two (bevels, a hat's band) shade differently: a bound on the mean
  // (measured: 21 of 255) still catches a misplaced limb or an unanimated pose.
  EXPECT_GE(double(inBoth) / inEither, 0.9) << inFull << " pixels of the cook, " << inLow << " low, " << inBoth
                                            << " in both";
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(meanLow[k] / inLow, meanFull[k] / inFull, 8.0) << "channel " << k;
  }
  EXPECT_LT(colourDiff / inEither, 32.0) << changed << " of " << inEither << " pixels differ by more than 60";
}

}  // namespace
