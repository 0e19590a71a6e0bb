#pragma once
/// Copies a render texture into a readable texture, choosing the readable format from the render
/// texture's: 8-bit ARGB stays 8-bit ARGB, half and full floats become RGBA of the same precision,
/// integers become 8-bit RGBA; any other format is copied as 8-bit ARGB after the error
/// "Unsuported RenderTextureFormat.". The copy lands in the texture's CPU memory only.

#include <memory>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

class RenderTextureToTexture2D {
 public:
  static std::unique_ptr<engine::Texture2D> Convert(engine::RenderTexture& rt);

 private:
  static std::unique_ptr<engine::Texture2D> Convert(engine::RenderTexture& rt, engine::TextureFormat format);
};
