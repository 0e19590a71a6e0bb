#pragma once
/// A tween of one value (float, vector, colour) through a getter and a setter.

#include <cmath>
#include <functional>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

namespace engine {

namespace tween_detail {
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec4 Lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }
inline Color Lerp(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
inline float Snap(float v) { return std::round(v); }
inline Vec2 Snap(const Vec2& v) { return {std::round(v.x), std::round(v.y)}; }
inline Vec3 Snap(const Vec3& v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
inline Vec4 Snap(const Vec4& v) { return {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)}; }
inline Color Snap(const Color& c) { return c; }
}  // namespace tween_detail

template <class T>
class ValueTween final : public TweenCore {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end)
      : _getter(std::move(getter)), _setter(std::move(setter)), _to(end) {}

  /// Round results to whole units (positions in pixels).
  bool snapping = false;
  const T& From() const { return _from; }
  const T& To() const { return _to; }

 protected:
  void Startup() override { _from = _getter(); }
  void Render(double pos) override {
    T value = tween_detail::Lerp(_from, _to, EasedFraction(pos));
    if (snapping) value = tween_detail::Snap(value);
    _setter(value);
  }

 private:
  std::function<T()> _getter;
  std::function<void(T)> _setter;
  T _from{};
  T _to;
};

/// A tween that changes nothing; with an onComplete it is a delayed call.
class EmptyTween final : public TweenCore {
 protected:
  void Render(double) override {}
};

}  // namespace engine
