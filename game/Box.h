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
  bool Contains(const engine::Vec3& p) const;
  engine::Vec3 ClosestPoint(const engine::Vec3& p) const;
  float Distance(const engine::Vec3& p) const;
  /// Touching counts.
  bool Intersects(const Box& other) const;
  /// Every half-extent grows by amount / 2.
  void Expand(float amount) { extents += engine::Vec3(amount * 0.5f); }
  /// Centres and half-extents equal by the tolerant vector rule.
  bool operator==(const Box& other) const;
};

static_assert(sizeof(Box) == 6 * sizeof(float), "Box is compared and hashed as six packed floats");
