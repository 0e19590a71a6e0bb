#pragma once
/// A piece of behaviour attached to a game object. The engine calls the hooks below; a component
/// overrides only those it needs (the frame loop only visits components that override a phase).
///
/// Lifecycle, as the game relies on it:
///  - Awake: once, when the component exists on an object that is active in the hierarchy
///    (at once for AddComponent and Instantiate; on first activation for inactive objects).
///  - OnEnable / OnDisable: each time the component becomes live / stops being live, where live
///    means enabled and on an object active in the hierarchy.
///  - Start: once, just before the component's first frame, fixed step or late frame, and only
///    while it is live.
///  - FixedUpdate, Update, LateUpdate: every fixed step / frame while live and started.
///  - OnDestroy: once, at the end of the frame in which it (or its object) was destroyed, after
///    OnDisable.
///  - OnTriggerEnter / OnTriggerExit: see engine/physics/Collider.h.

#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Engine;
class FieldVisitor;
class GameObject;
class Transform;
class Routine;
class RoutineHandle;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& GetGameObject() const { return *_gameObject; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const { return _live; }

  /// Starts a routine owned by this component: its first pass runs now, before this returns.
  /// It stops when this component's object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  /// Declares the fields that templates may set, once, next to them (see engine/assets).
  /// Also runs on instances that belong to no object (to check templates), so it must only
  /// declare fields, never touch the object or the engine.
  virtual void Reflect(FieldVisitor& visitor);

  // Hooks, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class RoutineRunner;

  GameObject* _gameObject = nullptr;
  uint64_t _order = 0;
  uint8_t _hooks = 0;
  bool _enabled = true;
  bool _awake = false;
  bool _live = false;
  bool _started = false;
  bool _startQueued = false;
  bool _destroyPending = false;
  bool _dead = false;
  int _routineCount = 0;
};

/// Which per-frame phases a component type overrides, found at compile time.
enum ComponentHook : uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4 };

template <class T>
constexpr uint8_t HooksOf() {
  static_assert(std::is_base_of_v<Component, T>);
  uint8_t hooks = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kHookFixedUpdate;
  return hooks;
}

}  // namespace engine
