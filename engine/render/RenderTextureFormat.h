#pragma once
/// Texel formats: those a render texture (GPU-side, writable by kernels) can have, and those a
/// readable Texture2D can have. Every format stores four channels except the few single- and
/// two-channel render formats, which exist so that tools meet formats they cannot convert.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

enum class RenderTextureFormat : uint8_t {
  ARGB32,     // 8 bits per channel, unsigned normalised
  ARGBHalf,   // 16-bit float per channel
  ARGBFloat,  // 32-bit float per channel
  ARGBInt,    // 32-bit signed integer per channel
  RFloat,     // one 32-bit float channel
  RGHalf,     // two 16-bit float channels
};

enum class TextureFormat : uint8_t { ARGB32, RGBA32, RGBAHalf, RGBAFloat };

/// Bytes of one texel.
size_t BytesPerTexel(RenderTextureFormat format);
size_t BytesPerTexel(TextureFormat format);
std::string_view FormatName(RenderTextureFormat format);
std::string_view FormatName(TextureFormat format);

}  // namespace engine
