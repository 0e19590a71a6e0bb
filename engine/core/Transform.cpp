/*
 * Keeps a tree of transforms in which a child points to its parent and the parent lists the child,
 * so both sides have to change together. Only local values are stored: world getters combine them
 * up the parent chain, and world setters convert through the parent's current pose before storing.
 * Moving an ancestor therefore moves the whole subtree without touching its stored values.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

void Transform::DetachFromParent() {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Setting the same parent again changes nothing: the sibling order stays and the owner is not
  // notified.
  if (parent == _parent) return;
  // A cycle would make the walks up the parent chain endless.
  ENGINE_ASSERT(parent != this && !(parent && parent->IsChildOf(*this)), "a transform cannot be parented under itself");
  // Read before detaching, because these values depend on the old parent chain.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  DetachFromParent();
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
    // Divides out the parent's scale per axis: world scale 2 under a parent scale of 4 stores 0.5.
    // On an axis where the parent's scale is 0, the world value is stored undivided.
    _localScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
  }
  _owner->OnParentChanged();
}

int Transform::SiblingIndex() const {
  if (!_parent) return 0;
  auto& siblings = _parent->_children;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  siblings.push_back(this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &ancestor) return true;
  }
  return false;
}

// A match deep under an earlier child wins over a later direct child; the transform itself is not
// tested.
Transform* Transform::Find(const std::string& name) const {
  for (Transform* child : _children) {
    if (child->_owner->Name() == name) return child;
    if (Transform* found = child->Find(name)) return found;
  }
  return nullptr;
}

Vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(_localRotation); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) { _localRotation = QuatFromEuler(degrees); }

Mat4 Transform::LocalMatrix() const {
  // Built as translation * rotation * scale, so a point is scaled first, then rotated, then moved.
  Mat4 m = glm::translate(Mat4(1.0f), _localPosition);
  m *= glm::mat4_cast(_localRotation);
  m = glm::scale(m, _localScale);
  return m;
}

Mat4 Transform::LocalToWorld() const {
  Mat4 m = LocalMatrix();
  for (const Transform* p = _parent; p; p = p->_parent) m = p->LocalMatrix() * m;
  return m;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const {
  if (!_parent) return _localPosition;
  // Uses the parent's matrix, since a transform's own rotation and scale do not move its origin.
  return Vec3(_parent->LocalToWorld() * Vec4(_localPosition, 1.0f));
}

void Transform::SetPosition(const Vec3& world) {
  if (!_parent) {
    _localPosition = world;
    return;
  }
  _localPosition = Vec3(_parent->WorldToLocal() * Vec4(world, 1.0f));
}

Quat Transform::Rotation() const {
  Quat q = _localRotation;
  for (const Transform* p = _parent; p; p = p->_parent) q = p->_localRotation * q;
  return q;
}

void Transform::SetRotation(const Quat& world) {
  if (!_parent) {
    _localRotation = world;
    return;
  }
  // World rotation is parent * local, so the local one is inverse(parent) * world.
  _localRotation = glm::normalize(glm::inverse(_parent->Rotation()) * world);
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

Vec3 Transform::LossyScale() const {
  Vec3 s = _localScale;
  for (const Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
  return s;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }
// Rotation only: neither position nor scale affects a direction.
Vec3 Transform::TransformDirection(const Vec3& local) const { return Rotation() * local; }

Vec3 Transform::Forward() const { return Rotation() * Vec3(0, 0, 1); }
Vec3 Transform::Right() const { return Rotation() * Vec3(1, 0, 0); }
Vec3 Transform::Up() const { return Rotation() * Vec3(0, 1, 0); }

void Transform::Rotate(const Vec3& eulerDegrees) {
  // Multiplying on the right makes the turn happen about the transform's own axes.
  _localRotation = glm::normalize(_localRotation * QuatFromEuler(eulerDegrees));
}

}  // namespace engine
