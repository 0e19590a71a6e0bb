// The bakers' kernel as a GL compute shader must write exactly what its CPU version writes: the
// walk of the builder is baked once on each device and the textures compared texel for texel.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "AnimationClipTextureBaker.h"
#include "Visual/Art/Humanoid.h"
#include "engine/animation/AnimationBaking.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/gl/GlComputeDevice.h"
#include "render/RenderFixture.h"

namespace {

class AnimationBakeGpuTest : public test::RenderFixture {
 protected:
  ~AnimationBakeGpuTest() override {
    engine.Graphics().RenderTextures().Clear();
    engine.Graphics().SetDevice(nullptr);
  }

  /// Bakes idle and walk of the builder on the current device; returns the texels of every texture.
  std::map<std::string, std::vector<uint8_t>> Bake(const std::string& name) {
    engine::GameObject& o = Spawn(name);
    o.AddComponent<engine::SkinnedMeshRenderer>().SetSharedMesh(engine::MeshLibrary::Find("Worker_Builder"));
    auto& baker = o.AddComponent<AnimationClipTextureBaker>();
    baker.infoTexGen = engine::baking::InfoTexGen(engine.Graphics());
    baker.clips = {Visual::Art::humanoid::IdleClip(), Visual::Art::humanoid::WalkClip()};
    baker.Bake();
    std::map<std::string, std::vector<uint8_t>> texels;
    for (const std::string& textureName : engine.Graphics().RenderTextures().Names()) {
      auto t = engine.Graphics().RenderTextures().Take(textureName);
      EXPECT_EQ(t->Device(), &engine.Graphics().Device());
      auto span = t->Texels();
      texels[textureName.substr(name.size())] = std::vector<uint8_t>(span.begin(), span.end());
    }
    return texels;
  }
};

TEST_F(AnimationBakeGpuTest, TheComputeShaderWritesTheSameTexelsAsTheCpuKernel) {
  const auto onCpu = Bake("Cpu");
  ASSERT_EQ(onCpu.size(), 6u);

  ASSERT_TRUE(engine::gl::GlComputeDevice::Supported()) << "Mesa's llvmpipe offers GL 4.5, compute included";
  engine::gl::GlComputeDevice gpu;
  engine.Graphics().SetDevice(&gpu);
  const auto onGpu = Bake("Gpu");
  EXPECT_TRUE(gpu.LastError().empty()) << gpu.LastError();
  ASSERT_EQ(onGpu.size(), 6u);
  for (const auto& [name, texels] : onCpu) {
    ASSERT_TRUE(onGpu.count(name)) << name;
    const std::vector<uint8_t>& other = onGpu.at(name);
    ASSERT_EQ(texels.size(), other.size()) << name;
    size_t differing = 0, first = texels.size();
    for (size_t i = 0; i < texels.size(); ++i) {
      if (texels[i] != other[i]) {
        ++differing;
        first = std::min(first, i);
      }
    }
    EXPECT_EQ(differing, 0u) << name << ": first difference at byte " << first << " (texel " << first / 8 << ")";
  }
  // Not all zero: the kernel really wrote something.
  const std::vector<uint8_t>& walk = onGpu.at(".Walk.posTex");
  EXPECT_GT(std::count_if(walk.begin(), walk.end(), [](uint8_t b) { return b != 0; }), 1000);
}

}  // namespace
