/*
 * Collects section times for the running frame and keeps the previous frame's for reading. Each
 * frame needs BeginFrame, then Add calls, then EndFrame.
 */
#include "engine/core/FrameProfiler.h"

namespace engine {

void FrameProfiler::BeginFrame() {
  // Swapping before clearing lets the two vectors trade storage, so steady frames reuse their
  // capacity.
  _last.swap(_current);
  _current.clear();
  _lastTotal = _currentTotal;
  _currentTotal = 0.0;
  _frameStart = std::chrono::steady_clock::now();
}

void FrameProfiler::EndFrame() {
  _currentTotal = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _frameStart).count();
}

void FrameProfiler::Add(std::string_view name, double milliseconds) {
  for (Section& s : _current) {
    // Repeated sections add up: 2 ms and 3 ms under one name give a single 5 ms entry.
    if (s.name == name) {
      s.milliseconds += milliseconds;
      return;
    }
  }
  _current.push_back(Section{name, milliseconds});
}

double FrameProfiler::LastMilliseconds(std::string_view name) const {
  for (const Section& s : _last) {
    if (s.name == name) return s.milliseconds;
  }
  return 0.0;
}

}  // namespace engine
