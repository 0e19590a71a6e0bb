// Render textures, readable textures and compute kernels on the CPU device: texels keep what each
// format can hold, a new texture is transparent black, a copy converts between formats, and a
// dispatch runs every thread of every group once with the kernel's bindings.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/animation/AnimationBaking.h"
#include "engine/render/ComputeBuffer.h"
#include "engine/render/ComputeShader.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/HalfFloat.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TexelCodec.h"
#include "engine/render/Texture2D.h"
#include "support/LogCapture.h"

namespace {

using engine::RenderTextureFormat;
using engine::Vec4;

// One write and the value expected back. The read side lists all four channels, so a format with
// fewer channels also states what decoding fills in for the absent ones.
struct CodecCase {
  RenderTextureFormat format;
  Vec4 written;
  Vec4 read;
};

class TexelFormats : public ::testing::TestWithParam<CodecCase> {};

TEST_P(TexelFormats, KeepWhatTheirChannelsHold) {
  // Sixteen bytes hold the widest formats tested, four channels of 32 bits; narrower ones use only
  // the front of the array.
  uint8_t texel[16] = {};
  engine::EncodeTexel(texel, GetParam().format, GetParam().written);
  const Vec4 read = engine::DecodeTexel(texel, GetParam().format);
  // The tolerance is absolute and tight enough to tell formats apart: 0.1 stored as a half is off
  // by about 2.4e-5, so a half codec that kept full floats would fail. At 1e9 neighbouring floats
  // are 64 apart, so that channel has to match exactly.
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(read[c], GetParam().read[c], 1e-6f) << "channel " << c;
}

// Inputs are picked to hit each format's limits. In ARGB32, 0.5 * 255 = 127.5 rounds up to 128,
// while 2 and -1 clamp to 1 and 0. ARGBInt cuts the fraction, so 2.9 reads as 2, and it keeps the
// sign of -3. RFloat stores only red: the 9s are dropped and reading gives 0, 0 and alpha 1.
INSTANTIATE_TEST_SUITE_P(
    RenderTextureTest, TexelFormats,
    ::testing::Values(
        // 8 bits: clamped to 0..1 and rounded to 1/255.
        CodecCase{RenderTextureFormat::ARGB32, Vec4(0.5f, 2.0f, -1.0f, 1.0f), Vec4(128 / 255.0f, 1, 0, 1)},
        // Half floats: 11 significant bits (0.1 is not exact, 1/3 neither).
        CodecCase{RenderTextureFormat::ARGBHalf, Vec4(0.1f, -2.5f, 1.0f / 3.0f, 1000.0f),
                  Vec4(engine::RoundToHalf(0.1f), -2.5f, engine::RoundToHalf(1.0f / 3.0f), 1000.0f)},
        CodecCase{RenderTextureFormat::ARGBFloat, Vec4(0.1f, -2.5f, 1.0f / 3.0f, 1e9f),
                  Vec4(0.1f, -2.5f, 1.0f / 3.0f, 1e9f)},
        CodecCase{RenderTextureFormat::ARGBInt, Vec4(7.0f, -3.0f, 2.9f, 0.0f), Vec4(7, -3, 2, 0)},
        CodecCase{RenderTextureFormat::RFloat, Vec4(0.25f, 9.0f, 9.0f, 9.0f), Vec4(0.25f, 0, 0, 1)}));

struct HalfCase {
  float value;
  uint16_t bits;
  const char* why;
};

TEST(RenderTextureTest, HalfFloatsRoundToNearestTiesToEven) {
  // A half has 10 fraction bits, so the step just above 1 is 1/1024. Hence 1/4096 is a quarter
  // step, 3/4096 three quarters and 1/2048 an exact tie. 65520 lies midway between 65504 and
  // 65536, which a half can't hold, so it becomes infinity. Subnormals step by 2^-24: 3 * 2^-25 is
  // 1.5 steps and goes to 2, the even neighbour.
  const HalfCase cases[] = {
      {1.0f, 0x3C00, "exact"},
      {1.0f + 1.0f / 4096.0f, 0x3C00, "below half a step rounds down"},
      {1.0f + 3.0f / 4096.0f, 0x3C01, "past half a step rounds up"},
      {1.0f + 1.0f / 2048.0f, 0x3C00, "a tie goes to the even neighbour below"},
      {1.0f + 3.0f / 2048.0f, 0x3C02, "a tie goes to the even neighbour above"},
      {-2.5f, 0xC100, "negative"},
      {-0.0f, 0x8000, "negative zero keeps its sign"},
      {65504.0f, 0x7BFF, "the largest half"},
      {65520.0f, 0x7C00, "overflow is infinity"},
      {std::ldexp(1.0f, -24), 0x0001, "the smallest subnormal"},
      {std::ldexp(3.0f, -25), 0x0002, "a subnormal tie goes to even"},
      {std::ldexp(1.0f, -26), 0x0000, "below half the smallest subnormal is zero"},
      {std::nanf(""), 0x7E00, "NaN stays NaN"},
  };
  // Compares bit patterns, not floats: -0 equals 0 as a float and NaN equals nothing, so a float
  // comparison couldn't check those two rows.
  for (const HalfCase& c : cases) EXPECT_EQ(engine::FloatToHalf(c.value), c.bits) << c.why;
  // Checks the way back as well: 0x3555 is 1365/4096, the half nearest to 1/3.
  EXPECT_EQ(engine::HalfToFloat(0x3555), engine::RoundToHalf(1.0f / 3.0f));
}

TEST(RenderTextureTest, ANewTextureIsTransparentBlackAndClearsToAColour) {
  engine::GraphicsContext graphics;
  engine::RenderTexture rt(4, 2, 0, RenderTextureFormat::ARGBHalf);
  ASSERT_TRUE(rt.Create(graphics.Device()));
  // Four channels of two bytes make 8 bytes a texel, with no padding between rows.
  EXPECT_EQ(rt.Texels().size(), 4u * 2u * 8u);
  // Read before anything is drawn or cleared, so the zeros, alpha included, come from Create
  // itself.
  EXPECT_EQ(rt.GetTexel(3, 1), Vec4(0.0f));
  graphics.SetActiveTarget(&rt);
  // The clear goes to whichever target is active, so the target has to be set first. A half holds
  // these channel values exactly, which allows the exact comparison below.
  graphics.ClearActive(Vec4(0.25f, 0.5f, 1.0f, 1.0f));
  // Deactivated before Release, so the context isn't left with a released texture as its active
  // target.
  graphics.SetActiveTarget(nullptr);
  EXPECT_EQ(rt.GetTexel(2, 1), Vec4(0.25f, 0.5f, 1.0f, 1.0f));
  rt.Release();
  EXPECT_FALSE(rt.IsCreated());
}

TEST(RenderTextureTest, ReadPixelsCopiesTheActiveTargetIntoTheTexturesFormat) {
  engine::GraphicsContext graphics;
  engine::RenderTexture rt(3, 3, 0, RenderTextureFormat::ARGBFloat);
  ASSERT_TRUE(rt.Create(graphics.Device()));
  graphics.SetActiveTarget(&rt);
  graphics.ClearActive(Vec4(0.2f, 0.4f, 0.6f, 0.8f));
  engine::Texture2D texture(2, 2, engine::TextureFormat::RGBA32, false);
  // The 2 x 2 block starts at texel (1, 1) and so ends at the last row and column of the 3 x 3
  // target. It lands at (0, 0) of the texture, converted from floats to bytes on the way.
  texture.ReadPixels(graphics, engine::TexelRect{1, 1, 2, 2}, 0, 0);
  graphics.SetActiveTarget(nullptr);
  EXPECT_EQ(texture.RawTextureData().size(), 16u);
  EXPECT_EQ(texture.RawTextureData()[0], 51) << "0.2 as 8 bits, red first in RGBA32";
  // Rounding to 8 bits may move a value by at most half a step of 1/255, which is the tolerance
  // here.
  EXPECT_NEAR(texture.GetPixel(1, 1).a, 0.8f, 0.5f / 255.0f);
  // The longer side decides the chain: 16, 8, 4, 2, 1 gives five levels, although the height
  // reaches 1 after three.
  EXPECT_EQ(engine::Texture2D(16, 4, engine::TextureFormat::RGBAHalf, true).MipmapCount(), 5);
}

TEST(RenderTextureTest, ReadPixelsWithoutAnActiveTargetSaysSo) {
  // Has to exist before the call under test, because it is what records the message.
  test::LogCapture log;
  engine::GraphicsContext graphics;
  engine::Texture2D texture(2, 2, engine::TextureFormat::RGBA32, false);
  texture.ReadPixels(graphics, engine::TexelRect{0, 0, 2, 2}, 0, 0);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Texture2D::ReadPixels: no render texture is active to read from"));
}

// A kernel of 4 × 2 threads a group that records which threads ran and writes "Value" + its
// buffer's element x to texel (x, y).
std::shared_ptr<engine::ComputeShader> CountingShader(std::multiset<std::pair<unsigned, unsigned>>& ran) {
  // The kernel keeps a reference to the caller's set, so that set must outlive every dispatch of
  // the returned shader.
  auto shader = std::make_shared<engine::ComputeShader>("Counting");
  // Takes index 0, so a lookup of "Fill" can't pass by returning a default of 0. Its null body
  // also serves the test of a kernel without a CPU version.
  shader->AddKernel({"Other", 1, 1, 1, "", nullptr});
  shader->AddKernel({"Fill", 4, 2, 1, "", [&ran](const engine::KernelContext& c, glm::uvec3 id) {
                       // Recorded before the bounds check, so threads that fall outside the
                       // texture are counted too. A multiset keeps repeats, which shows a thread
                       // that ran twice.
                       ran.insert({id.x, id.y});
                       engine::RenderTexture* out = c.Texture("Out");
                       // Groups are whole, so a dispatch can cover more than the texture. Without
                       // this return such threads would write outside the texel array and read the
                       // buffer past its end.
                       if (id.x >= static_cast<unsigned>(out->Width()) || id.y >= static_cast<unsigned>(out->Height()))
                         return;
                       const float v = static_cast<float>(c.GetInt("Value")) + c.Buffer("Data")->Element<float>(id.x);
                       // Texels lie row after row at 16 bytes each, so the bound texture must be
                       // ARGBFloat. In a texture 5 wide, (3, 2) is texel 13 and starts at byte
                       // 208.
                       engine::EncodeTexel(out->CpuTexels().data() + (id.y * out->Width() + id.x) * 16,
                                           RenderTextureFormat::ARGBFloat, Vec4(v));
                     }});
  return shader;
}

TEST(ComputeShaderTest, RunsEveryThreadOfEveryGroupOnceWithItsBindings) {
  std::multiset<std::pair<unsigned, unsigned>> ran;
  auto shader = CountingShader(ran);
  const int kernel = shader->FindKernel("Fill");
  ASSERT_EQ(kernel, 1);
  uint32_t gx = 0, gy = 0, gz = 0;
  shader->GetKernelThreadGroupSizes(kernel, gx, gy, gz);
  EXPECT_EQ(glm::uvec3(gx, gy, gz), glm::uvec3(4, 2, 1));
  engine::CpuGraphicsDevice device;
  engine::RenderTexture out(5, 3, 0, RenderTextureFormat::ARGBFloat);
  out.Create(device);
  // One element for each of the five columns, since the kernel indexes the buffer by x.
  engine::ComputeBuffer data(5, sizeof(float));
  data.SetData(device, std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f, 4.5f});
  shader->SetInt("Value", 10);
  shader->SetBuffer(kernel, "Data", data);
  shader->SetTexture(kernel, "Out", out);
  // 2 x 2 groups of 4 x 2 threads cover 8 x 4 ids, more than the 5 x 3 texture, so the kernel's
  // early return is exercised as well.
  shader->Dispatch(device, kernel, 2, 2, 1);
  // The total of 32 together with a count of one for each id below proves that no id outside the 8
  // x 4 grid ran.
  EXPECT_EQ(ran.size(), 8u * 4u);
  for (unsigned y = 0; y < 4; ++y) {
    for (unsigned x = 0; x < 8; ++x) EXPECT_EQ(ran.count({x, y}), 1u) << x << ", " << y;
  }
  // Value 10 plus Data[3] = 3.5; the row plays no part in the sum.
  EXPECT_EQ(out.GetTexel(3, 2).x, 13.5f);
  EXPECT_EQ(out.GetTexel(0, 0).x, 10.5f);
}

// Threads ask for bindings by names they build (so no two calls share the text's address): each
// gets the one it names, an unbound name gets none, and a later dispatch sees a binding changed since.
TEST(ComputeShaderTest, EachThreadGetsTheBindingItNamesInEveryDispatch) {
  auto shader = std::make_shared<engine::ComputeShader>("Named");
  int unbound = 0;
  shader->AddKernel({"Split", 4, 1, 1, "", [&unbound](const engine::KernelContext& c, glm::uvec3 id) {
                       const std::string name = "Out" + std::to_string(id.x % 2);
                       // Asks for Out2 to Out5, one name a thread. None of them is bound, so one
                       // dispatch of four threads counts 4.
                       if (!c.Texture("Out" + std::to_string(2 + id.x))) ++unbound;
                       engine::RenderTexture* out = c.Texture(name);
                       // Even threads write to Out0 and odd ones to Out1, at texel id / 2. The
                       // value carries both the thread and the integer it looked up: thread 3
                       // writes 3 + 100 * 2 = 203 to texel 1 of Out1.
                       engine::EncodeTexel(out->CpuTexels().data() + (id.x / 2) * 16, RenderTextureFormat::ARGBFloat,
                                           Vec4(static_cast<float>(id.x + 100 * c.GetInt(name))));
                     }});
  engine::CpuGraphicsDevice device;
  engine::RenderTexture even(2, 1, 0, RenderTextureFormat::ARGBFloat), odd(2, 1, 0, RenderTextureFormat::ARGBFloat),
      later(2, 1, 0, RenderTextureFormat::ARGBFloat);
  for (engine::RenderTexture* t : {&even, &odd, &later}) t->Create(device);
  // The integers share their names with the textures on purpose: the two kinds of binding must not
  // hide each other.
  shader->SetInt("Out0", 1);
  shader->SetInt("Out1", 2);
  shader->SetTexture(0, "Out0", even);
  shader->SetTexture(0, "Out1", odd);
  shader->Dispatch(device, 0, 1, 1, 1);
  EXPECT_EQ(unbound, 4);
  EXPECT_EQ(even.GetTexel(0, 0).x, 100.0f);  // thread 0
  EXPECT_EQ(even.GetTexel(1, 0).x, 102.0f);  // thread 2
  EXPECT_EQ(odd.GetTexel(0, 0).x, 201.0f);   // thread 1
  EXPECT_EQ(odd.GetTexel(1, 0).x, 203.0f);   // thread 3
  // Both the texture and the integer change between dispatches, so a lookup remembered from the
  // first one would show up as 102 or as a write to the old texture.
  shader->SetTexture(0, "Out0", later);
  shader->SetInt("Out0", 3);
  shader->Dispatch(device, 0, 1, 1, 1);
  EXPECT_EQ(later.GetTexel(1, 0).x, 302.0f);
  EXPECT_EQ(even.GetTexel(1, 0).x, 102.0f) << "the first dispatch's binding is not kept";
}

TEST(ComputeShaderTest, AMissingKernelIsNamedAndNotRun) {
  test::LogCapture log;
  std::multiset<std::pair<unsigned, unsigned>> ran;
  auto shader = CountingShader(ran);
  EXPECT_EQ(shader->FindKernel("CSMain"), -1);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Compute shader 'Counting' has no kernel named 'CSMain'"));
  engine::CpuGraphicsDevice device;
  // -1 is what FindKernel returns for an unknown name, so passing it straight on must run nothing.
  shader->Dispatch(device, -1, 1, 1, 1);
  shader->Dispatch(device, shader->FindKernel("Other"), 1, 1, 1);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Compute shader 'Counting': kernel 'Other' has no CPU version"));
  EXPECT_TRUE(ran.empty());
}

TEST(ComputeShaderTest, TheBakersKernelIsFoundByNameInItsOwnGraphicsOnly) {
  engine::GraphicsContext graphics, other;
  // The first call makes the shader and registers it with this context; later calls find it there
  // by name.
  auto shader = engine::baking::InfoTexGen(graphics);
  EXPECT_EQ(graphics.FindComputeShader("AnimationInfoTexGen"), shader);
  EXPECT_EQ(engine::baking::InfoTexGen(graphics), shader) << "made once a context";
  EXPECT_TRUE(shader->HasKernel("CSMain"));
  EXPECT_EQ(other.FindComputeShader("AnimationInfoTexGen"), nullptr);
}

struct FrameCase {
  float length;
  int frames;
};

class BakedFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BakedFrames, AreTheClipAt20PerSecondRoundedUpToAPowerOfTwo) {
  EXPECT_EQ(engine::baking::FrameCount(GetParam().length), GetParam().frames);
}

// The frame count is cut to a whole number before it is rounded up: 0.04 s is 0.8 frames and gives
// 0, 0.05 s gives 1. 0.8 s is exactly 16 and stays, 1 s is 20 and becomes 32, 3.3 s is 66 and
// becomes 128.
INSTANTIATE_TEST_SUITE_P(AnimationBakingTest, BakedFrames,
                         ::testing::Values(FrameCase{1.0f, 32}, FrameCase{0.8f, 16}, FrameCase{1.5f, 32},
                                           FrameCase{2.0f, 64}, FrameCase{0.05f, 1}, FrameCase{0.04f, 0},
                                           FrameCase{3.3f, 128}));

TEST(AnimationBakingTest, WidthIsTheVertexCountRoundedUpToAPowerOfTwo) {
  // Zero stays zero instead of becoming 1, and exact powers are not doubled; 1025 is the first
  // count past 1024 that needs the next width.
  const std::pair<int, int> cases[] = {{0, 0},      {1, 1},       {2, 2},       {3, 4},
                                       {600, 1024}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
  for (auto [n, p] : cases) EXPECT_EQ(engine::baking::NextPowerOfTwo(n), p) << n;
}

}  // namespace
