#pragma once
/// A texture that kernels write and render passes draw into. Its texels live where the graphics
/// device that created it keeps them: in GPU memory for the GL compute device, in this object's own
/// bytes for the CPU device. Texels() brings them to the CPU when asked.
///
///   RenderTexture rt(1024, 32, 0, RenderTextureFormat::ARGBHalf);
///   rt.name = "Figure.Walk.posTex";
///   rt.enableRandomWrite = true;
///   rt.Create(graphics.Device());
///   graphics.SetActiveTarget(&rt);
///   graphics.ClearActive(Vec4(0.0f));

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTextureFormat.h"

namespace engine {

class GraphicsDevice;

class RenderTexture {
 public:
  /// `depth` is the depth buffer's bits (0: none); the bakers' targets have none.
  RenderTexture(int width, int height, int depth, RenderTextureFormat format);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  std::string name;
  /// Kernels may write it (must be set before Create).
  bool enableRandomWrite = false;

  int Width() const { return _width; }
  int Height() const { return _height; }
  int Depth() const { return _depth; }
  RenderTextureFormat Format() const { return _format; }

  /// Allocates the texels on `device`, cleared to transparent black. The device outlives the texture.
  bool Create(GraphicsDevice& device);
  void Release();
  bool IsCreated() const { return _device != nullptr; }
  GraphicsDevice* Device() const { return _device; }

  /// The texels, rows from y = 0 up, brought to the CPU from the device if they live there.
  std::span<const uint8_t> Texels();
  Vec4 GetTexel(int x, int y);
  /// The CPU device's storage, which its kernels write (and GL keeps empty).
  std::vector<uint8_t>& CpuTexels() { return _cpuTexels; }
  /// The device's own handle (a GL texture name), 0 on the CPU device.
  uint32_t NativeHandle() const { return _handle; }
  void SetNativeHandle(uint32_t handle) { _handle = handle; }

 private:
  int _width, _height, _depth;
  RenderTextureFormat _format;
  GraphicsDevice* _device = nullptr;
  uint32_t _handle = 0;
  std::vector<uint8_t> _cpuTexels;
};

}  // namespace engine
