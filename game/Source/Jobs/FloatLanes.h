#pragma once
/// Four floats worked on at once: SSE2 on the desktop, WebAssembly SIMD on the page (built with
/// -msimd128), four plain floats on any other target. Every operation rounds each lane exactly as
/// the same scalar operation does (IEEE single precision), so a loop written with lanes gives the
/// scalar loop's results bit for bit. Neither SSE2 nor WebAssembly SIMD has a fused multiply-add for
/// the compiler to contract a product and a sum into; a build for a processor that has one (-mfma,
/// -march=native) must also pass -ffp-contract=off, or the scalar and lane results part ways.
///
/// To see the lanes in the built code, count the vector operations in a job's object file, on the
/// page (f32x4) and on the desktop (SSE's packed "ps" operations):
///   llvm-objdump -d build/web/game/CMakeFiles/game.dir/Source/Jobs/NeighbourGrid.cpp.o | grep -c f32x4
///   objdump -d --no-show-raw-insn build/release/game/CMakeFiles/game.dir/Source/Jobs/NeighbourGrid.cpp.o |
///       grep -cE '\s(add|sub|mul|div|sqrt|cmp[a-z]*|and|andn|or|xor)ps\s'

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace Source::Jobs {

struct FloatLanes {
#if defined(__SSE2__)
  __m128 v;
  static FloatLanes Load(const float* p) { return {_mm_loadu_ps(p)}; }
  static FloatLanes Splat(float f) { return {_mm_set1_ps(f)}; }
  friend FloatLanes operator+(FloatLanes a, FloatLanes b) { return {_mm_add_ps(a.v, b.v)}; }
  friend FloatLanes operator-(FloatLanes a, FloatLanes b) { return {_mm_sub_ps(a.v, b.v)}; }
  friend FloatLanes operator*(FloatLanes a, FloatLanes b) { return {_mm_mul_ps(a.v, b.v)}; }
  void Store(float* p) const { _mm_storeu_ps(p, v); }
  friend FloatLanes operator/(FloatLanes a, FloatLanes b) { return {_mm_div_ps(a.v, b.v)}; }
  friend FloatLanes Sqrt(FloatLanes a) { return {_mm_sqrt_ps(a.v)}; }
  /// The sign flipped, as unary minus does (also on zeros and NaN).
  friend FloatLanes operator-(FloatLanes a) { return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))}; }
  /// Bit i set where lane i of a <= lane i of b (false for NaN, as the scalar comparison).
  static uint32_t LessEqualBits(FloatLanes a, FloatLanes b) {
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_cmple_ps(a.v, b.v)));
  }
  /// Comparisons give a mask: every bit of a lane set where it holds (false for NaN).
  friend FloatLanes operator>(FloatLanes a, FloatLanes b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
  friend FloatLanes operator==(FloatLanes a, FloatLanes b) { return {_mm_cmpeq_ps(a.v, b.v)}; }
  friend FloatLanes operator&(FloatLanes a, FloatLanes b) { return {_mm_and_ps(a.v, b.v)}; }
  friend FloatLanes operator|(FloatLanes a, FloatLanes b) { return {_mm_or_ps(a.v, b.v)}; }
  /// Lane by lane, a where the mask is set and b elsewhere.
  static FloatLanes Select(FloatLanes mask, FloatLanes a, FloatLanes b) {
    return {_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v))};
  }
  /// Bit i set where lane i of the mask is.
  static uint32_t Bits(FloatLanes mask) { return static_cast<uint32_t>(_mm_movemask_ps(mask.v)); }
#elif defined(__wasm_simd128__)
  v128_t v;
  static FloatLanes Load(const float* p) { return {wasm_v128_load(p)}; }
  static FloatLanes Splat(float f) { return {wasm_f32x4_splat(f)}; }
  friend FloatLanes operator+(FloatLanes a, FloatLanes b) { return {wasm_f32x4_add(a.v, b.v)}; }
  friend FloatLanes operator-(FloatLanes a, FloatLanes b) { return {wasm_f32x4_sub(a.v, b.v)}; }
  friend FloatLanes operator*(FloatLanes a, FloatLanes b) { return {wasm_f32x4_mul(a.v, b.v)}; }
  void Store(float* p) const { wasm_v128_store(p, v); }
  friend FloatLanes operator/(FloatLanes a, FloatLanes b) { return {wasm_f32x4_div(a.v, b.v)}; }
  friend FloatLanes Sqrt(FloatLanes a) { return {wasm_f32x4_sqrt(a.v)}; }
  friend FloatLanes operator-(FloatLanes a) { return {wasm_f32x4_neg(a.v)}; }
  static uint32_t LessEqualBits(FloatLanes a, FloatLanes b) { return wasm_i32x4_bitmask(wasm_f32x4_le(a.v, b.v)); }
  friend FloatLanes operator>(FloatLanes a, FloatLanes b) { return {wasm_f32x4_gt(a.v, b.v)}; }
  friend FloatLanes operator==(FloatLanes a, FloatLanes b) { return {wasm_f32x4_eq(a.v, b.v)}; }
  friend FloatLanes operator&(FloatLanes a, FloatLanes b) { return {wasm_v128_and(a.v, b.v)}; }
  friend FloatLanes operator|(FloatLanes a, FloatLanes b) { return {wasm_v128_or(a.v, b.v)}; }
  static FloatLanes Select(FloatLanes mask, FloatLanes a, FloatLanes b) { return {wasm_v128_bitselect(a.v, b.v, mask.v)}; }
  static uint32_t Bits(FloatLanes mask) { return wasm_i32x4_bitmask(mask.v); }
#else
  float v[4];
  static FloatLanes Load(const float* p) {
    FloatLanes r;
    std::memcpy(r.v, p, sizeof(r.v));
    return r;
  }
  static FloatLanes Splat(float f) { return {{f, f, f, f}}; }
  friend FloatLanes operator+(FloatLanes a, FloatLanes b) { return Each(a, b, [](float x, float y) { return x + y; }); }
  friend FloatLanes operator-(FloatLanes a, FloatLanes b) { return Each(a, b, [](float x, float y) { return x - y; }); }
  friend FloatLanes operator*(FloatLanes a, FloatLanes b) { return Each(a, b, [](float x, float y) { return x * y; }); }
  friend FloatLanes operator/(FloatLanes a, FloatLanes b) { return Each(a, b, [](float x, float y) { return x / y; }); }
  friend FloatLanes Sqrt(FloatLanes a) { return Each(a, a, [](float x, float) { return std::sqrt(x); }); }
  friend FloatLanes operator-(FloatLanes a) { return Each(a, a, [](float x, float) { return -x; }); }
  void Store(float* p) const { std::memcpy(p, v, sizeof(v)); }
  static uint32_t LessEqualBits(FloatLanes a, FloatLanes b) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(a.v[i] <= b.v[i]) << i;
    return bits;
  }
  // A mask lane is all bits set or none, as in the vector versions.
  static float MaskLane(bool on) { return std::bit_cast<float>(on ? UINT32_MAX : 0u); }
  static uint32_t LaneBits(float f) { return std::bit_cast<uint32_t>(f); }
  friend FloatLanes operator>(FloatLanes a, FloatLanes b) { return Each(a, b, [](float x, float y) { return MaskLane(x > y); }); }
  friend FloatLanes operator==(FloatLanes a, FloatLanes b) { return Each(a, b, [](float x, float y) { return MaskLane(x == y); }); }
  friend FloatLanes operator&(FloatLanes a, FloatLanes b) {
    return Each(a, b, [](float x, float y) { return std::bit_cast<float>(LaneBits(x) & LaneBits(y)); });
  }
  friend FloatLanes operator|(FloatLanes a, FloatLanes b) {
    return Each(a, b, [](float x, float y) { return std::bit_cast<float>(LaneBits(x) | LaneBits(y)); });
  }
  static FloatLanes Select(FloatLanes mask, FloatLanes a, FloatLanes b) {
    FloatLanes r;
    for (int i = 0; i < 4; ++i) r.v[i] = LaneBits(mask.v[i]) ? a.v[i] : b.v[i];
    return r;
  }
  static uint32_t Bits(FloatLanes mask) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(LaneBits(mask.v[i]) != 0) << i;
    return bits;
  }
  template <class F>
  static FloatLanes Each(FloatLanes a, FloatLanes b, F f) {
    return {{f(a.v[0], b.v[0]), f(a.v[1], b.v[1]), f(a.v[2], b.v[2]), f(a.v[3], b.v[3])}};
  }
#endif
  static constexpr int kCount = 4;

  /// A mask of the lanes that hold finite numbers (x - x is 0 for those alone).
  static FloatLanes FiniteMask(FloatLanes a) { return (a - a) == Splat(0.0f); }
};

}  // namespace Source::Jobs
