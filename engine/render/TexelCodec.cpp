/*
 * Converts single texels between raw bytes and four floats, with a decode and an encode switch
 * that mirror each other for each format. The TextureFormat overloads forward to the
 * RenderTextureFormat ones wherever the byte layout is the same, so only RGBA32 has code of its
 * own there. Callers must pass a pointer to at least BytesPerTexel bytes; nothing here checks it.
 */
#include "engine/render/TexelCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/HalfFloat.h"

namespace engine {

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
float FromByte(uint8_t b) { return static_cast<float>(b) / 255.0f; }

void PutHalf(uint8_t* at, float v) {
  const uint16_t h = FloatToHalf(v);
  // memcpy rather than a pointer cast, since a byte pointer need not be aligned for a 16-bit
  // value.
  std::memcpy(at, &h, 2);
}
float GetHalf(const uint8_t* at) {
  uint16_t h;
  std::memcpy(&h, at, 2);
  return HalfToFloat(h);
}

}  // namespace

float RoundToHalf(float value) { return HalfToFloat(FloatToHalf(value)); }

Vec4 DecodeTexel(const uint8_t* t, RenderTextureFormat format) {
  switch (format) {
    // Alpha is byte 0 in memory, so bytes 255, 128, 0, 0 decode to r of about 0.502, g and b 0,
    // and a 1.
    case RenderTextureFormat::ARGB32: return Vec4(FromByte(t[1]), FromByte(t[2]), FromByte(t[3]), FromByte(t[0]));
    case RenderTextureFormat::ARGBHalf: return Vec4(GetHalf(t), GetHalf(t + 2), GetHalf(t + 4), GetHalf(t + 6));
    case RenderTextureFormat::ARGBFloat: {
      float f[4];
      std::memcpy(f, t, 16);
      return Vec4(f[0], f[1], f[2], f[3]);
    }
    case RenderTextureFormat::ARGBInt: {
      int32_t i[4];
      std::memcpy(i, t, 16);
      // A float holds whole numbers exactly only up to 2^24 in magnitude; larger channel values
      // may be rounded.
      return Vec4(static_cast<float>(i[0]), static_cast<float>(i[1]), static_cast<float>(i[2]),
                  static_cast<float>(i[3]));
    }
    case RenderTextureFormat::RFloat: {
      float r;
      std::memcpy(&r, t, 4);
      return Vec4(r, 0.0f, 0.0f, 1.0f);
    }
    case RenderTextureFormat::RGHalf: return Vec4(GetHalf(t), GetHalf(t + 2), 0.0f, 1.0f);
  }
  return Vec4(0.0f);
}

void EncodeTexel(uint8_t* t, RenderTextureFormat format, const Vec4& v) {
  switch (format) {
    case RenderTextureFormat::ARGB32:
      t[0] = ToByte(v.a);
      t[1] = ToByte(v.r);
      t[2] = ToByte(v.g);
      t[3] = ToByte(v.b);
      return;
    case RenderTextureFormat::ARGBHalf:
      for (int c = 0; c < 4; ++c) PutHalf(t + 2 * c, v[c]);
      return;
    case RenderTextureFormat::ARGBFloat: {
      const float f[4] = {v.r, v.g, v.b, v.a};
      std::memcpy(t, f, 16);
      return;
    }
    case RenderTextureFormat::ARGBInt: {
      // The cast drops the fraction towards zero, so 2.9 becomes 2 and -2.9 becomes -2. Each value
      // must fit in 32 signed bits.
      const int32_t i[4] = {static_cast<int32_t>(v.r), static_cast<int32_t>(v.g), static_cast<int32_t>(v.b),
                            static_cast<int32_t>(v.a)};
      std::memcpy(t, i, 16);
      return;
    }
    case RenderTextureFormat::RFloat: std::memcpy(t, &v.r, 4); return;
    case RenderTextureFormat::RGHalf:
      PutHalf(t, v.r);
      PutHalf(t + 2, v.g);
      return;
  }
}

Vec4 DecodeTexel(const uint8_t* t, TextureFormat format) {
  switch (format) {
    case TextureFormat::ARGB32: return DecodeTexel(t, RenderTextureFormat::ARGB32);
    case TextureFormat::RGBA32: return Vec4(FromByte(t[0]), FromByte(t[1]), FromByte(t[2]), FromByte(t[3]));
    // ARGBHalf stores r, g, b, a in that order despite its name, so its case fits RGBAHalf
    // unchanged; the same holds for the full-float pair.
    case TextureFormat::RGBAHalf: return DecodeTexel(t, RenderTextureFormat::ARGBHalf);
    case TextureFormat::RGBAFloat: return DecodeTexel(t, RenderTextureFormat::ARGBFloat);
  }
  return Vec4(0.0f);
}

void EncodeTexel(uint8_t* t, TextureFormat format, const Vec4& v) {
  switch (format) {
    case TextureFormat::ARGB32: EncodeTexel(t, RenderTextureFormat::ARGB32, v); return;
    case TextureFormat::RGBA32:
      // Relies on v[0] to v[3] being r, g, b, a, the order of the bytes.
      for (int c = 0; c < 4; ++c) t[c] = ToByte(v[c]);
      return;
    case TextureFormat::RGBAHalf: EncodeTexel(t, RenderTextureFormat::ARGBHalf, v); return;
    case TextureFormat::RGBAFloat: EncodeTexel(t, RenderTextureFormat::ARGBFloat, v); return;
  }
}

}  // namespace engine
