#pragma once
/// Timed routines written as C++20 coroutines, owned by a component:
///
///   engine::Routine Fountain::SprayRoutine() {
///     while (_running) {
///       Spray();
///       co_await engine::WaitForSecondsRealtime{1.0f};
///     }
///   }
///   _sprayRoutine = StartRoutine(SprayRoutine());
///
/// The first pass runs inside StartRoutine, up to the first co_await. Waits resume in the frame
/// loop's routine phase on the main thread. A routine stops (its frame is destroyed, locals and
/// all) when its component's object is deactivated or destroyed, or through StopRoutine.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/routines/CoroutineFramePool.h"

namespace engine {

class RoutineRunner;

enum class WaitKind : uint8_t { NextFrame, GameSeconds, RealSeconds };

class Routine {
 public:
  struct promise_type {
    RoutineRunner* runner = nullptr;
    WaitKind wait = WaitKind::NextFrame;
    double wakeAt = 0.0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(std::size_t size) { return CoroutineFramePool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { CoroutineFramePool::Free(frame, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  /// Hands the coroutine over to the runner.
  Handle Release() { return std::exchange(_handle, nullptr); }

 private:
  explicit Routine(Handle handle) : _handle(handle) {}
  Handle _handle;
};

/// Waits the given seconds of game time (scaled by the time scale).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

/// Waits the given seconds of real time: goes on while the game is paused.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

/// Waits until the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

/// Identifies a started routine; a default handle refers to none.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : _id(id) {}
  bool IsSet() const { return _id != 0; }
  uint64_t Id() const { return _id; }
  bool operator==(const RoutineHandle&) const = default;

 private:
  uint64_t _id = 0;
};

}  // namespace engine
