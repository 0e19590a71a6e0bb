#include "engine/routines/DelayScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr double kDueTolerance = 1e-6;  // see Routine.cpp
}

DelayScheduler::~DelayScheduler() {
  // Frames of Task coroutines still waiting would leak: destroy them unresumed.
  for (Pending& p : _pending) {
    if (p.coroutine) p.coroutine.destroy();
  }
}

void DelayScheduler::Add(Pending pending) {
  pending.order = _nextOrder++;
  _pending.push_back(std::move(pending));
}

void DelayScheduler::InvokeDelayed(double seconds, std::function<void()> action, CancellationToken token) {
  Add(Pending{_time->RealTime() + seconds - kDueTolerance, 0, std::move(action), nullptr, std::move(token)});
}

void DelayScheduler::Awaiter::await_suspend(std::coroutine_handle<> handle) {
  scheduler->Add(Pending{scheduler->_time->RealTime() + seconds - kDueTolerance, 0, nullptr, handle, token});
}

void DelayScheduler::Tick() {
  const double now = _time->RealTime();
  // The due ones move out in one pass; storage is kept between ticks, so a steady stream of
  // delays allocates nothing.
  std::vector<Pending> due;
  due.swap(_dueScratch);
  size_t kept = 0;
  for (Pending& p : _pending) {
    if (p.dueAt <= now) {
      due.push_back(std::move(p));
    } else {
      if (&_pending[kept] != &p) _pending[kept] = std::move(p);
      ++kept;
    }
  }
  _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(kept), _pending.end());
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order;
  });
  // Continuations scheduled while these run wait for a later tick, even with a zero delay.
  for (Pending& p : due) {
    if (p.token.IsCancellationRequested()) {
      if (p.coroutine) p.coroutine.destroy();
      continue;
    }
    if (p.coroutine) {
      p.coroutine.resume();
    } else if (p.action) {
      p.action();
    }
  }
  due.clear();
  _dueScratch.swap(due);
}

void Task::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("task ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("task ended by an unknown exception");
  }
}

}  // namespace engine
