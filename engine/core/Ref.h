#pragma once
/// A handle to a scene object or component that knows whether its target is still alive.
/// Routines, tweens, delayed calls and other components hold these instead of raw pointers:
/// once the target is destroyed, `Alive()` is false, `Get()` returns null, and `InstanceId()`
/// keeps returning the id the handle was made with.

#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/core/Assert.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _ptr(target), _life(target ? target->Life() : nullptr) {}
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : _ptr(other.Raw()), _life(other.LifeRecord()) {}

  /// True while the target exists (it has not been destroyed).
  bool Alive() const { return _life && _life->alive; }
  explicit operator bool() const { return Alive(); }
  /// True when the handle was given a target, alive or not.
  bool IsSet() const { return _life != nullptr; }

  /// The target, or null when it is gone.
  T* Get() const { return Alive() ? _ptr : nullptr; }
  T* operator->() const {
    ENGINE_ASSERT(Alive(), "dereferencing a handle to a destroyed object");
    return _ptr;
  }
  T& operator*() const { return *operator->(); }

  /// The identity number of the target; stays the same after the target is destroyed. 0 if unset.
  int32_t InstanceId() const { return _life ? _life->id : 0; }

  void Reset() {
    _ptr = nullptr;
    _life.reset();
  }

  /// Two handles are equal when they were made for the same object (alive or not).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return _life == other.LifeRecord();
  }
  bool operator==(std::nullptr_t) const { return !Alive(); }

  // Used by conversions; not for game code.
  T* Raw() const { return _ptr; }
  const std::shared_ptr<ObjectLife>& LifeRecord() const { return _life; }

 private:
  T* _ptr = nullptr;
  std::shared_ptr<ObjectLife> _life;
};

/// A callback that calls `method` on `target` while it is alive and does nothing once it is gone:
/// for listeners and delayed calls that may outlive the object that registered them.
template <class T, class... Args>
auto WhileAlive(T* target, void (T::*method)(Args...)) {
  return [ref = Ref<T>(target), method](Args... args) {
    if (T* t = ref.Get()) (t->*method)(args...);
  };
}

/// Casts a handle to a derived type; the result is unset when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
  return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine
