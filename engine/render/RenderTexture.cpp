/*
 * Ties texels to the device that made them. Create records the device only after allocation
 * succeeds, and Release acts only while one is recorded. GetTexel reads through Texels, which
 * refreshes the CPU copy when the device keeps its texels elsewhere.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/render/TexelCodec.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : _width(width), _height(height), _depth(depth), _format(format) {}

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::Create(GraphicsDevice& device) {
  if (_device) return true;
  if (_width <= 0 || _height <= 0) return false;
  if (!device.CreateTexture(*this)) return false;
  _device = &device;
  return true;
}

void RenderTexture::Release() {
  if (!_device) return;
  _device->ReleaseTexture(*this);
  _device = nullptr;
  _handle = 0;
}

std::span<const uint8_t> RenderTexture::Texels() {
  // The whole texture is read back on each call, so fetch the span once when visiting many texels.
  if (_device && !_device->KeepsTexelsOnCpu()) _device->ReadTexture(*this, _cpuTexels);
  return _cpuTexels;
}

Vec4 RenderTexture::GetTexel(int x, int y) {
  std::span<const uint8_t> texels = Texels();
  const size_t size = BytesPerTexel(_format);
  // Rows are stored without gaps: in an ARGBHalf texture 4 wide, at 8 bytes a texel, (1, 2) starts
  // at (2 * 4 + 1) * 8 = 72.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * size;
  if (at + size > texels.size()) return Vec4(0.0f);
  return DecodeTexel(texels.data() + at, _format);
}

}  // namespace engine
