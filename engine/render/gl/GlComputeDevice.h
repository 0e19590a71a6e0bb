#pragma once
/// The graphics device on a GL 4.3 context: render textures as immutable GL textures, compute
/// buffers as shader storage buffers, kernels as compute shaders (compiled once per kernel, on
/// first dispatch). Integers bind as uniforms, buffers as storage blocks, textures as write-only
/// images of the texture's format. Not for the web build, which has no compute: there the CPU
/// device runs the same kernels.
///
///   if (GlComputeDevice::Supported()) {
///     device = std::make_unique<GlComputeDevice>();
///     engine.Graphics().SetDevice(device.get());
///   }

#include <map>
#include <string>
#include <utility>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

class GlComputeDevice final : public GraphicsDevice {
 public:
  GlComputeDevice() = default;
  ~GlComputeDevice() override;

  /// Whether the current context runs compute shaders (GL 4.3, or the compute extension).
  static bool Supported();

  const char* Name() const override { return "gl-compute"; }
  bool CreateTexture(RenderTexture& texture) override;
  void ReleaseTexture(RenderTexture& texture) override;
  void ClearTexture(RenderTexture& texture, const Vec4& color) override;
  void ReadTexture(RenderTexture& texture, std::vector<uint8_t>& out) override;
  void UploadBuffer(ComputeBuffer& buffer) override;
  void ReleaseBuffer(ComputeBuffer& buffer) override;
  void Dispatch(ComputeShader& shader, int kernel, int x, int y, int z) override;

  /// The last compile or link failure, empty when none.
  const std::string& LastError() const { return _lastError; }

 private:
  GLuint ProgramFor(ComputeShader& shader, int kernel);

  std::map<std::pair<const ComputeShader*, int>, GLuint> _programs;
  std::string _lastError;
};

}  // namespace engine::gl
