#pragma once
/// An axis-aligned box held as centre and half-extents, the walkable-area shape of the crowd.

#include "engine/core/Math.h"

struct Box {
  engine::Vec3 center{0.0f};
  engine::Vec3 extents{0.0f};  // half the size on each axis

  static Box FromCenterSize(const engine::Vec3& center, const engine::Vec3& size) { return Box{center, size * 0.5f}; }
  engine::Vec3 Size() const { return extents * 2.0f; }
  engine::Vec3 Min() const { return center - extents; }
  engine::Vec3 Max() const { return center + extents; }
  /// Boundaries included.
  // Inline: the crowd asks these millions of times a frame.
  bool Contains(const engine::Vec3& p) const {
    const engine::Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  engine::Vec3 ClosestPoint(const engine::Vec3& p) const { return glm::clamp(p, Min(), Max()); }
  float Distance(const engine::Vec3& p) const { return Contains(p) ? 0.0f : glm::length(p - ClosestPoint(p)); }
  /// Touching counts.
  bool Intersects(const Box& other) const;
  /// Every half-extent grows by amount / 2.
  void Expand(float amount) { extents += engine::Vec3(amount * 0.5f); }
  /// Centres and half-extents equal by the tolerant vector rule.
  bool operator==(const Box& other) const;
};

static_assert(sizeof(Box) == 6 * sizeof(float), "Box is compared and hashed as six packed floats");
