/*
 * Reads a render texture's pixels back into a new Texture2D of the same size, owned by the caller.
 * The public Convert only picks the format, and the private one does the copy.
 */
#include "RenderTextureToTexture2D.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"

std::unique_ptr<engine::Texture2D> RenderTextureToTexture2D::Convert(engine::RenderTexture& rt) {
  using engine::RenderTextureFormat;
  using engine::TextureFormat;
  // The second argument selects the private overload, so these calls do not recurse.
  switch (rt.Format()) {
    case RenderTextureFormat::ARGB32: return Convert(rt, TextureFormat::ARGB32);
    case RenderTextureFormat::ARGBHalf: return Convert(rt, TextureFormat::RGBAHalf);
    case RenderTextureFormat::ARGBFloat: return Convert(rt, TextureFormat::RGBAFloat);
    case RenderTextureFormat::ARGBInt: return Convert(rt, TextureFormat::RGBA32);
    default: break;
  }
  engine::Log::Error("Unsuported RenderTextureFormat.");
  return Convert(rt, TextureFormat::ARGB32);
}

std::unique_ptr<engine::Texture2D> RenderTextureToTexture2D::Convert(engine::RenderTexture& rt,
                                                                     engine::TextureFormat format) {
  auto texture = std::make_unique<engine::Texture2D>(rt.Width(), rt.Height(), format, false);
  // Read through a context of its own, so that no engine's active target changes.
  engine::GraphicsContext reading;
  // Must come before ReadPixels, which takes its pixels from the active target of the context it
  // is given.
  reading.SetActiveTarget(&rt);
  texture->ReadPixels(reading, engine::TexelRect{0, 0, rt.Width(), rt.Height()}, 0, 0);
  return texture;
}
