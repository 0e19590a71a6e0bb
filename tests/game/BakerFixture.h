#pragma once
/// Scenes for the animation texture bakers: a slider (one bone that a clip moves along x, so a
/// baked row shows the time it was sampled at), the shipped humanoid, and a graphics device that
/// records the dispatches it forwards to the CPU device.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/MeshData.h"
#include "engine/render/GraphicsContext.h"
#include "support/SceneFixture.h"

namespace test {

class RecordingDevice final : public engine::GraphicsDevice {
 public:
  const char* Name() const override { return "recording"; }
  bool CreateTexture(engine::RenderTexture& t) override { return cpu.CreateTexture(t); }
  void ReleaseTexture(engine::RenderTexture& t) override { cpu.ReleaseTexture(t); }
  void ClearTexture(engine::RenderTexture& t, const engine::Vec4& c) override { cpu.ClearTexture(t, c); }
  void ReadTexture(engine::RenderTexture& t, std::vector<uint8_t>& out) override { cpu.ReadTexture(t, out); }
  void UploadBuffer(engine::ComputeBuffer& b) override { cpu.UploadBuffer(b); }
  void ReleaseBuffer(engine::ComputeBuffer& b) override { cpu.ReleaseBuffer(b); }
  void Dispatch(engine::ComputeShader& s, int kernel, int x, int y, int z) override {
    dispatches.push_back(glm::ivec3(x, y, z));
    cpu.Dispatch(s, kernel, x, y, z);
  }
  std::vector<glm::ivec3> dispatches;
  engine::CpuGraphicsDevice cpu;
};

class BakerFixture : public SceneFixture {
 protected:
  BakerFixture() { engine.Graphics().SetDevice(&device); }
  ~BakerFixture() override {
    engine.Graphics().SetDevice(nullptr);
    engine.Graphics().RenderTextures().Clear();
  }

  /// A mesh of `vertexCount` vertices on bone "Mover" (under "Root"), vertex v at (0, v, 0).
  static std::shared_ptr<engine::MeshData> SliderMesh(int vertexCount);
  /// A clip of `length` seconds moving Root/Mover from x = 0 to x = length, so x is the time.
  static std::shared_ptr<engine::AnimationClip> SlideClip(const std::string& name, float length);
  /// An object with a skinned renderer of `mesh` on a child "Body" (the bakers look in children).
  engine::GameObject& SpawnSkinned(const std::string& name, const engine::MeshData& mesh);
  /// The texel from the store, failing the test when the texture is missing.
  engine::Vec4 Texel(const std::string& texture, int x, int y);

  RecordingDevice device;
  std::vector<std::shared_ptr<engine::MeshData>> meshes;  // kept alive for the renderers
};

}  // namespace test
