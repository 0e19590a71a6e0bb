#include "Box.h"

#include <cmath>

bool Box::Contains(const engine::Vec3& p) const {
  engine::Vec3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

engine::Vec3 Box::ClosestPoint(const engine::Vec3& p) const { return glm::clamp(p, Min(), Max()); }

float Box::Distance(const engine::Vec3& p) const {
  if (Contains(p)) return 0.0f;
  return glm::length(p - ClosestPoint(p));
}

bool Box::Intersects(const Box& other) const {
  engine::Vec3 aLo = Min(), aHi = Max(), bLo = other.Min(), bHi = other.Max();
  return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y && aLo.z <= bHi.z && aHi.z >= bLo.z;
}

bool Box::operator==(const Box& other) const {
  return engine::VecEqual(center, other.center) && engine::VecEqual(extents, other.extents);
}
