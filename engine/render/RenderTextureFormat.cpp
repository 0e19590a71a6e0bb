/*
 * Switches that turn a format value into its texel size in bytes or its display name, with one
 * overload of each for either enum. The sizes drive allocation and byte offsets in the texture
 * code, so each must equal what the texel codec reads and writes for that format.
 */
#include "engine/render/RenderTextureFormat.h"

namespace engine {

size_t BytesPerTexel(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32: return 4;
    case RenderTextureFormat::ARGBHalf: return 8;
    case RenderTextureFormat::ARGBFloat: return 16;
    case RenderTextureFormat::ARGBInt: return 16;
    case RenderTextureFormat::RFloat: return 4;
    // Two channels of 2 bytes each, so the same 4 bytes as RFloat.
    case RenderTextureFormat::RGHalf: return 4;
  }
  // Reached only by a value outside the enumerators; leaving out a default label lets compilers
  // warn when a new format has no case.
  return 4;
}

size_t BytesPerTexel(TextureFormat format) {
  switch (format) {
    case TextureFormat::ARGB32:
    case TextureFormat::RGBA32: return 4;
    case TextureFormat::RGBAHalf: return 8;
    case TextureFormat::RGBAFloat: return 16;
  }
  return 4;
}

std::string_view FormatName(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32: return "ARGB32";
    case RenderTextureFormat::ARGBHalf: return "ARGBHalf";
    case RenderTextureFormat::ARGBFloat: return "ARGBFloat";
    case RenderTextureFormat::ARGBInt: return "ARGBInt";
    case RenderTextureFormat::RFloat: return "RFloat";
    case RenderTextureFormat::RGHalf: return "RGHalf";
  }
  return "unknown";
}

std::string_view FormatName(TextureFormat format) {
  switch (format) {
    case TextureFormat::ARGB32: return "ARGB32";
    case TextureFormat::RGBA32: return "RGBA32";
    case TextureFormat::RGBAHalf: return "RGBAHalf";
    case TextureFormat::RGBAFloat: return "RGBAFloat";
  }
  return "unknown";
}

}  // namespace engine
