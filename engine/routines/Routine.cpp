#include "engine/routines/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routines/RoutineRunner.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (_handle) _handle.destroy();
    _handle = std::exchange(other._handle, nullptr);
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

// Tolerance for due times: frame times are floats added up, so "after 1 s" should not depend on
// whether sixty 1/60 s frames sum to 0.9999999 or 1.0000001.
static constexpr double kDueTolerance = 1e-6;

void WaitForSeconds::await_suspend(Routine::Handle handle) const {
  auto& p = handle.promise();
  p.wait = WaitKind::GameSeconds;
  p.wakeAt = p.runner->GetTime().GameTime() + seconds - kDueTolerance;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle handle) const {
  auto& p = handle.promise();
  p.wait = WaitKind::RealSeconds;
  p.wakeAt = p.runner->GetTime().RealTime() + seconds - kDueTolerance;
}

void NextFrame::await_suspend(Routine::Handle handle) const { handle.promise().wait = WaitKind::NextFrame; }

}  // namespace engine
