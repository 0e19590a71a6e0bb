// Render textures on the GL compute device hold the same texels as on the CPU device, in every
// format of the conversion table: cleared, read back and converted alike (8-bit ARGB keeps its
// alpha-first byte order on the CPU side whatever order GL stores).

#include <gtest/gtest.h>

#include "RenderTextureToTexture2D.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlComputeDevice.h"
#include "render/RenderFixture.h"

namespace {

using engine::RenderTextureFormat;
using engine::Vec4;

class GlComputeDeviceTest : public test::RenderFixture, public ::testing::WithParamInterface<RenderTextureFormat> {
 protected:
  ~GlComputeDeviceTest() override { engine.Graphics().SetDevice(nullptr); }

  /// A 5 × 3 texture of the format on the current device, cleared to `colour`; its texels and its conversion.
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> Cleared(const Vec4& colour) {
    engine::RenderTexture rt(5, 3, 0, GetParam());
    EXPECT_TRUE(rt.Create(engine.Graphics().Device()));
    engine.Graphics().SetActiveTarget(&rt);
    engine.Graphics().ClearActive(colour);
    engine.Graphics().SetActiveTarget(nullptr);
    auto texels = rt.Texels();
    auto converted = RenderTextureToTexture2D::Convert(rt);
    return {std::vector<uint8_t>(texels.begin(), texels.end()), converted->RawTextureData()};
  }
};

TEST_P(GlComputeDeviceTest, KeepsTheTexelsTheCpuDeviceKeeps) {
  const Vec4 colour(0.2f, 0.4f, 0.6f, 0.8f);
  const Vec4 integers(3.0f, -7.0f, 12.0f, 1.0f);
  const Vec4& value = GetParam() == RenderTextureFormat::ARGBInt ? integers : colour;
  const auto onCpu = Cleared(value);
  ASSERT_TRUE(engine::gl::GlComputeDevice::Supported());
  engine::gl::GlComputeDevice gpu;
  engine.Graphics().SetDevice(&gpu);
  const auto onGpu = Cleared(value);
  EXPECT_EQ(onGpu.first, onCpu.first) << "texels";
  EXPECT_EQ(onGpu.second, onCpu.second) << "converted";
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
}

INSTANTIATE_TEST_SUITE_P(Formats, GlComputeDeviceTest,
                         ::testing::Values(RenderTextureFormat::ARGB32, RenderTextureFormat::ARGBHalf,
                                           RenderTextureFormat::ARGBFloat, RenderTextureFormat::ARGBInt,
                                           RenderTextureFormat::RFloat, RenderTextureFormat::RGHalf));

}  // namespace
