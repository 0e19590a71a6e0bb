/*
 * Two boxes intersect only if their ranges meet on x, y and z alike; a gap on one axis rules it
 * out.
 */
#include "Box.h"

#include <cmath>

bool Box::Intersects(const Box& other) const {
  engine::Vec3 aLo = Min(), aHi = Max(), bLo = other.Min(), bHi = other.Max();
  return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y && aLo.z <= bHi.z && aHi.z >= bLo.z;
}

bool Box::operator==(const Box& other) const {
  return engine::VecEqual(center, other.center) && engine::VecEqual(extents, other.extents);
}
