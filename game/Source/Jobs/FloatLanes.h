#pragma once
/// Four floats worked on at once: SSE2 on the desktop, WebAssembly SIMD on the page (built with
/// -msimd128), four plain floats on any other target. Every operation rounds each lane exactly as
/// the same scalar operation does (IEEE single precision, no fused multiply-add), so a loop written
/// with lanes gives the scalar loop's results bit for bit.
///
/// To see the lanes in the page's code: `wasm-objdump -d build/web/game/<object>.o | grep f32x4`
/// (or `llvm-objdump -d` on the object), and `objdump -d` on the desktop's object for `ps` ops.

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
  /// Bit i set where lane i of a <= lane i of b (false for NaN, as the scalar comparison).
  static uint32_t LessEqualBits(FloatLanes a, FloatLanes b) {
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_cmple_ps(a.v, b.v)));
  }
#elif defined(__wasm_simd128__)
  v128_t v;
  static FloatLanes Load(const float* p) { return {wasm_v128_load(p)}; }
  static FloatLanes Splat(float f) { return {wasm_f32x4_splat(f)}; }
  friend FloatLanes operator+(FloatLanes a, FloatLanes b) { return {wasm_f32x4_add(a.v, b.v)}; }
  friend FloatLanes operator-(FloatLanes a, FloatLanes b) { return {wasm_f32x4_sub(a.v, b.v)}; }
  friend FloatLanes operator*(FloatLanes a, FloatLanes b) { return {wasm_f32x4_mul(a.v, b.v)}; }
  static uint32_t LessEqualBits(FloatLanes a, FloatLanes b) { return wasm_i32x4_bitmask(wasm_f32x4_le(a.v, b.v)); }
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
  static uint32_t LessEqualBits(FloatLanes a, FloatLanes b) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(a.v[i] <= b.v[i]) << i;
    return bits;
  }
  template <class F>
  static FloatLanes Each(FloatLanes a, FloatLanes b, F f) {
    return {{f(a.v[0], b.v[0]), f(a.v[1], b.v[1]), f(a.v[2], b.v[2]), f(a.v[3], b.v[3])}};
  }
#endif
  static constexpr int kCount = 4;
};

}  // namespace Source::Jobs
