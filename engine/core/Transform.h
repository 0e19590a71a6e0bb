#pragma once
/// Position, rotation and scale of a game object, relative to its parent.
///
/// World values are computed from the parent chain on every call (nothing is cached), so the
/// crowd's parallel transfer can write many transforms at once: each write touches only the
/// transform written, and only reads its parents.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& GetGameObject() const { return *_owner; }

  // Hierarchy
  Transform* Parent() const { return _parent; }
  /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& Children() const { return _children; }
  size_t ChildCount() const { return _children.size(); }
  Transform* Child(size_t index) const { return _children[index]; }
  int SiblingIndex() const;
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;
  /// First descendant (depth first) with this name, or null.
  Transform* Find(const std::string& name) const;

  // Local pose
  const Vec3& LocalPosition() const { return _localPosition; }
  void SetLocalPosition(const Vec3& p) { _localPosition = p; }
  const Quat& LocalRotation() const { return _localRotation; }
  void SetLocalRotation(const Quat& q) { _localRotation = q; }
  const Vec3& LocalScale() const { return _localScale; }
  void SetLocalScale(const Vec3& s) { _localScale = s; }
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);

  // World pose
  Vec3 Position() const;
  void SetPosition(const Vec3& world);
  Quat Rotation() const;
  void SetRotation(const Quat& world);
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
  Vec3 EulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);
  /// Approximate world scale (exact when no parent is rotated and scaled unevenly).
  Vec3 LossyScale() const;

  Mat4 LocalMatrix() const;
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;

  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;

  /// Turns by Euler angles (degrees) about the transform's own axes.
  void Rotate(const Vec3& eulerDegrees);
  void Translate(const Vec3& world) { SetPosition(Position() + world); }

 private:
  void DetachFromParent();

  GameObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition{0.0f};
  Quat _localRotation = IdentityQuat();
  Vec3 _localScale{1.0f};
};

}  // namespace engine
