/*
 * Turns box and sphere components into world-space volumes and tests two such volumes for overlap.
 * Enabling a collider registers it with the scene's Physics service, which then asks for its
 * volume on each step. Both shapes fill in a world-aligned bounding box, so the sweep and the
 * first rejection need not know the shape.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider)
ENGINE_REGISTER_COMPONENT(SphereCollider)

void Collider::Reflect(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger);
  v.Field("center", center);
}

void Collider::OnEnable() { GetGameObject().GetScene().Service<Physics>().Register(*this); }
void Collider::OnDisable() { GetGameObject().GetScene().Service<Physics>().Unregister(*this); }

void BoxCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("size", size);
}

WorldVolume BoxCollider::ComputeWorldVolume() const {
  const Transform& t = GetTransform();
  Mat4 m = t.LocalToWorld();
  Vec3 c = Vec3(m * Vec4(center, 1.0f));
  Vec3 h = size * 0.5f;
  // Half-extents of the world-aligned box around the transformed box.
  Vec3 ext(0.0f);
  // Each matrix column is a local axis in world space, scale included; summing absolute values
  // gives the reach. A 2x2x2 box turned 45 degrees about z reaches about 1.414 in x and y, and 1
  // in z.
  for (int axis = 0; axis < 3; ++axis) {
    Vec3 col = Vec3(m[axis]) * h[axis];
    ext += Vec3(std::fabs(col.x), std::fabs(col.y), std::fabs(col.z));
  }
  WorldVolume w;
  w.center = c;
  w.min = c - ext;
  w.max = c + ext;
  return w;
}

void SphereCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("radius", radius);
}

WorldVolume SphereCollider::ComputeWorldVolume() const {
  const Transform& t = GetTransform();
  Vec3 s = glm::abs(t.LossyScale());
  WorldVolume w;
  w.sphere = true;
  w.center = t.TransformPoint(center);
  // A sphere stays a sphere under uneven scale, using the largest axis: radius 0.5 at scale (1, 2,
  // -3) becomes 1.5.
  w.radius = radius * std::max({s.x, s.y, s.z});
  w.min = w.center - Vec3(w.radius);
  w.max = w.center + Vec3(w.radius);
  return w;
}

namespace {
bool BoxesOverlap(const WorldVolume& a, const WorldVolume& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y && a.min.z <= b.max.z &&
         a.max.z >= b.min.z;
}
bool SphereBox(const WorldVolume& s, const WorldVolume& box) {
  // A centre inside the box is its own closest point, so the distance is zero and the test passes.
  Vec3 closest = glm::clamp(s.center, box.min, box.max);
  Vec3 d = closest - s.center;
  return glm::dot(d, d) <= s.radius * s.radius;
}
}  // namespace

bool VolumesOverlap(const WorldVolume& a, const WorldVolume& b) {
  // For two boxes this is already the full answer; spheres need the finer tests below.
  if (!BoxesOverlap(a, b)) return false;
  if (a.sphere && b.sphere) {
    Vec3 d = a.center - b.center;
    float r = a.radius + b.radius;
    return glm::dot(d, d) <= r * r;
  }
  if (a.sphere) return SphereBox(a, b);
  if (b.sphere) return SphereBox(b, a);
  return true;
}

}  // namespace engine
