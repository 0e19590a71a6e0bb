#pragma once
/// Where render textures, compute buffers and kernels run: an interface with a CPU device (always
/// there, headless included) and a GL compute device (engine/render/gl, on GL 4.3 contexts). Each
/// engine's GraphicsContext says which one its textures and kernels use.
///
/// Implemented by:
///   CpuGraphicsDevice   texels in the render texture's own bytes, kernels as C++ loops
///   gl::GlComputeDevice GL textures and storage buffers, kernels as compute shaders

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ComputeBuffer;
class ComputeShader;
class RenderTexture;

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  virtual const char* Name() const = 0;

  virtual bool CreateTexture(RenderTexture& texture) = 0;
  virtual void ReleaseTexture(RenderTexture& texture) = 0;
  virtual void ClearTexture(RenderTexture& texture, const Vec4& color) = 0;
  /// Copies the texture's texels, rows from y = 0 up, into `out`.
  virtual void ReadTexture(RenderTexture& texture, std::vector<uint8_t>& out) = 0;

  virtual void UploadBuffer(ComputeBuffer& buffer) = 0;
  virtual void ReleaseBuffer(ComputeBuffer& buffer) = 0;
  virtual void Dispatch(ComputeShader& shader, int kernel, int x, int y, int z) = 0;

  /// Whether textures on this device keep their texels in their own CPU bytes (no read-back).
  virtual bool KeepsTexelsOnCpu() const { return false; }
};

/// Runs kernels on the calling thread, one invocation per thread id, groups in x, then y, then z.
class CpuGraphicsDevice final : public GraphicsDevice {
 public:
  const char* Name() const override { return "cpu"; }
  bool KeepsTexelsOnCpu() const override { return true; }
  bool CreateTexture(RenderTexture& texture) override;
  void ReleaseTexture(RenderTexture& texture) override;
  void ClearTexture(RenderTexture& texture, const Vec4& color) override;
  void ReadTexture(RenderTexture& texture, std::vector<uint8_t>& out) override;
  void UploadBuffer(ComputeBuffer&) override {}
  void ReleaseBuffer(ComputeBuffer&) override {}
  void Dispatch(ComputeShader& shader, int kernel, int x, int y, int z) override;
};

}  // namespace engine
