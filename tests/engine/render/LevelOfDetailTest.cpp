// How large a thing looks in a view, and the mesh that is drawn for it there.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/LevelOfDetail.h"
#include "engine/render/MeshData.h"

namespace {

using engine::Mat4;
using engine::Vec3;

// A portrait view (half as wide as high) from the origin along +z, 60° high: at depth d the view
// is 2 d tan 30° tall.
Mat4 PortraitView() {
  return glm::perspectiveLH_NO(glm::radians(60.0f), 0.5f, 0.3f, 200.0f) *
         glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
}

TEST(LevelOfDetail, ASphereSpansItsDiameterOverTheViewsHeightAtItsDepth) {
  engine::LevelOfDetail detail;
  detail.SetView(PortraitView());
  const float tan30 = std::tan(glm::radians(30.0f));
  const struct {
    const char* where;
    Vec3 centre;
    float radius, expected;
  } cases[] = {
      {"10 m ahead", {0, 0, 10}, 1.0f, 1.0f / (10 * tan30)},
      {"twice as far looks half as tall", {0, 0, 20}, 1.0f, 0.5f / (10 * tan30)},
      {"off to the side at the same depth", {3, -2, 10}, 1.0f, 1.0f / (10 * tan30)},
      {"a smaller one", {0, 0, 10}, 0.25f, 0.25f / (10 * tan30)},
      {"around the eye: fills the view", {0, 0, 0.5f}, 1.0f, 1.0f},
      {"behind the eye", {0, 0, -10}, 1.0f, 1.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(detail.ScreenHeight(c.centre, c.radius), c.expected, 1e-4f) << c.where;
}

TEST(LevelOfDetail, AnOrthographicViewShowsThingsAtOneSizeAtAnyDepth) {
  engine::LevelOfDetail detail;
  detail.SetView(glm::orthoLH_NO(-2.5f, 2.5f, -5.0f, 5.0f, 0.1f, 100.0f) *
                 glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0)));
  for (float depth : {1.0f, 10.0f, 90.0f}) EXPECT_NEAR(detail.ScreenHeight({0, 0, depth}, 1.0f), 0.2f, 1e-5f) << depth;
}

TEST(LevelOfDetail, TheLighterMeshStandsInOnceTheMeshLooksSmallerThanTheThreshold) {
  engine::MeshData full, low;
  full.boundsMin = Vec3(-0.3f, 0, -0.4f);  // a 0.6 × 1.2 × 0.8 box standing on y = 0:
  full.boundsMax = Vec3(0.3f, 1.2f, 0.4f);  // its sphere is 1.562 m across
  engine::LevelOfDetail detail;
  detail.SetView(PortraitView());
  const float tan30 = std::tan(glm::radians(30.0f));
  // At depth d it spans 1.562 / (2 d tan 30°) of the view: 0.1 at d = 13.53 m.
  const float diameter = std::sqrt(0.6f * 0.6f + 1.2f * 1.2f + 0.8f * 0.8f);
  const float depthAtTenth = diameter / (2 * 0.1f * tan30);
  const struct {
    float depth, scale;
    bool low;
  } cases[] = {{depthAtTenth - 0.5f, 1, false}, {depthAtTenth + 0.5f, 1, true}, {2 * depthAtTenth - 1, 2, false},
               {2 * depthAtTenth + 1, 2, true}};
  for (const auto& c : cases) {
    const Mat4 model = glm::scale(glm::translate(Mat4(1.0f), Vec3(1, -0.6f * c.scale, c.depth)), Vec3(c.scale));
    EXPECT_EQ(&detail.Choose(full, low, 0.1f, model), c.low ? &low : &full) << "at " << c.depth << " m, scale " << c.scale;
  }
  const Mat4 far = glm::translate(Mat4(1.0f), Vec3(0, -0.6f, 100));
  EXPECT_EQ(&detail.Choose(full, low, 0.0f, far), &full) << "a threshold of 0 never stands in";
}

}  // namespace
