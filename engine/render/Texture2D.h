#pragma once
/// A readable texture in CPU memory: what a render texture is copied into to inspect or save its
/// texels. ReadPixels copies from the active render target into the CPU copy only; nothing is sent
/// back to the GPU.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTextureFormat.h"

namespace engine {

class GraphicsContext;

/// A rectangle of texels: corner (x, y) from the bottom-left, and its size.
struct TexelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class Texture2D {
 public:
  Texture2D(int width, int height, TextureFormat format, bool mipChain);

  int Width() const { return _width; }
  int Height() const { return _height; }
  TextureFormat Format() const { return _format; }
  /// 1 without a mip chain, else the levels down to 1 × 1 (only level 0 holds texels).
  int MipmapCount() const { return _mipmapCount; }

  /// Copies `source` of the graphics' active render target into this texture at (destX, destY),
  /// converting the texels to this texture's format. Logs an error and copies nothing without an
  /// active target.
  void ReadPixels(const GraphicsContext& graphics, const TexelRect& source, int destX, int destY);
  Vec4 GetPixel(int x, int y) const;
  const std::vector<uint8_t>& RawTextureData() const { return _texels; }

 private:
  int _width, _height;
  TextureFormat _format;
  int _mipmapCount = 1;
  std::vector<uint8_t> _texels;
};

}  // namespace engine
