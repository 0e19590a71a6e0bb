#pragma once
/// Real-time delays whose continuation runs on the main thread, in the frame loop's routine phase.
/// A delay is not tied to any object: it runs even after whatever scheduled it is gone, so the
/// continuation must hold handles (Ref) or shared storage, never raw pointers.
///
///   delays.InvokeDelayed(0.5, [points = _crowd.Storage(), j] { ... });
///
/// or, inside a fire-and-forget Task coroutine:
///
///   engine::Task Sparkle::PlayAsync() {
///     effect->SetActive(true);
///     co_await delays.Delay(1.0);
///     if (effect) effect->SetActive(false);
///   }
///
/// A cancelled token drops the continuation (a Task waiting on it is destroyed, never resumed).

#include <coroutine>
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/routines/Cancellation.h"
#include "engine/routines/CoroutineFramePool.h"

namespace engine {

class Time;

class DelayScheduler {
 public:
  explicit DelayScheduler(const Time& time) : _time(&time) {}
  ~DelayScheduler();
  DelayScheduler(const DelayScheduler&) = delete;
  DelayScheduler& operator=(const DelayScheduler&) = delete;

  /// Runs `action` after `seconds` of real time.
  void InvokeDelayed(double seconds, std::function<void()> action, CancellationToken token = {});

  struct Awaiter {
    DelayScheduler* scheduler;
    double seconds;
    CancellationToken token;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept {}
  };
  /// For Task coroutines: `co_await delays.Delay(1.0)`.
  Awaiter Delay(double seconds, CancellationToken token = {}) { return Awaiter{this, seconds, std::move(token)}; }

  /// Runs the continuations that are due, in due-time order (then scheduling order).
  void Tick();
  size_t PendingCount() const { return _pending.size(); }

 private:
  struct Pending {
    double dueAt;
    uint64_t order;
    std::function<void()> action;
    std::coroutine_handle<> coroutine;  // set for Task continuations instead of action
    CancellationToken token;
  };
  void Add(Pending pending);

  const Time* _time;
  std::vector<Pending> _pending;
  std::vector<Pending> _dueScratch;  // Tick's storage, kept between ticks
  uint64_t _nextOrder = 0;
};

/// A fire-and-forget coroutine: starts at once, frees itself when it ends.
class Task {
 public:
  struct promise_type {
    Task get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    static void* operator new(std::size_t size) { return CoroutineFramePool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { CoroutineFramePool::Free(frame, size); }
  };
};

}  // namespace engine
