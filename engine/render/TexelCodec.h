#pragma once
/// Reads and writes one texel of a texture's bytes as four floats (r, g, b, a), whatever its
/// format: 8-bit channels as 0..1, half and full floats as they are, integers converted. Channels a
/// format lacks read as 0 (alpha as 1) and are dropped on writing. ARGB32 stores its bytes in
/// A, R, G, B order, RGBA32 in R, G, B, A order; the half, float and integer formats store R, G, B, A
/// (as GL does).

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/RenderTextureFormat.h"

namespace engine {

Vec4 DecodeTexel(const uint8_t* texel, RenderTextureFormat format);
void EncodeTexel(uint8_t* texel, RenderTextureFormat format, const Vec4& value);
Vec4 DecodeTexel(const uint8_t* texel, TextureFormat format);
void EncodeTexel(uint8_t* texel, TextureFormat format, const Vec4& value);
/// A float rounded to half precision and back: what a half-float channel keeps of it.
float RoundToHalf(float value);

}  // namespace engine
