/*
 * Keeps a zero-filled block of level 0 texels in CPU memory and fills it from the active render
 * target. ReadPixels decodes each source texel to four floats and encodes it again, so the two
 * formats may differ.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TexelCodec.h"

namespace engine {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _format(format) {
  if (mipChain) {
    // Halves the longer side until it reaches 1: for 1024 × 32 that is ten steps, added to the
    // initial 1, giving 11 levels.
    for (int size = std::max(_width, _height); size > 1; size /= 2) ++_mipmapCount;
  }
  _texels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * BytesPerTexel(format), 0);
}

void Texture2D::ReadPixels(const GraphicsContext& graphics, const TexelRect& source, int destX, int destY) {
  RenderTexture* from = graphics.ActiveTarget();
  if (!from) {
    Log::Error("Texture2D::ReadPixels: no render texture is active to read from");
    return;
  }
  // Fetched once before the loops, because a device that keeps texels on the GPU reads back the
  // whole texture for this call.
  std::span<const uint8_t> texels = from->Texels();
  const size_t fromSize = BytesPerTexel(from->Format()), toSize = BytesPerTexel(_format);
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      const int sx = source.x + x, sy = source.y + y, dx = destX + x, dy = destY + y;
      // The rectangle is clipped texel by texel on both sides, so it may overhang either texture;
      // destination texels without a source keep their old value.
      if (sx < 0 || sy < 0 || sx >= from->Width() || sy >= from->Height()) continue;
      if (dx < 0 || dy < 0 || dx >= _width || dy >= _height) continue;
      const size_t at =
          (static_cast<size_t>(sy) * static_cast<size_t>(from->Width()) + static_cast<size_t>(sx)) * fromSize;
      // A target whose bytes are absent or too few, such as one not yet created, yields no copy
      // here.
      if (at + fromSize > texels.size()) continue;
      const Vec4 value = DecodeTexel(texels.data() + at, from->Format());
      EncodeTexel(
          _texels.data() + (static_cast<size_t>(dy) * static_cast<size_t>(_width) + static_cast<size_t>(dx)) * toSize,
          _format, value);
    }
  }
}

Vec4 Texture2D::GetPixel(int x, int y) const {
  // Outside the texture the result is zero in all four channels, alpha included.
  if (x < 0 || y < 0 || x >= _width || y >= _height) return Vec4(0.0f);
  const size_t size = BytesPerTexel(_format);
  return DecodeTexel(
      _texels.data() + (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * size, _format);
}

}  // namespace engine
