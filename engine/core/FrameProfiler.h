#pragma once
/// Where a frame's time goes, by named section ("Crowd", "Buildings", "Render", "UI"). Code marks
/// a section with a ProfileScope; time spent in the same section several times a frame (every
/// building's update) adds up. The last finished frame's figures are what the inspector shows.
/// Main thread only.

#include <chrono>
#include <string_view>
#include <vector>

namespace engine {

class FrameProfiler {
 public:
  struct Section {
    std::string_view name;  // a string literal: sections are named in code
    double milliseconds = 0.0;
  };

  /// Starts a new frame: the sections of the frame that ended become LastFrame().
  void BeginFrame();
  void Add(std::string_view name, double milliseconds);
  const std::vector<Section>& LastFrame() const { return _last; }
  /// The last frame's time in a section, 0 when it did not run.
  double LastMilliseconds(std::string_view name) const;

 private:
  std::vector<Section> _current;
  std::vector<Section> _last;
};

/// Adds the time from its construction to its destruction to a section.
class ProfileScope {
 public:
  ProfileScope(FrameProfiler& profiler, std::string_view name)
      : _profiler(profiler), _name(name), _start(std::chrono::steady_clock::now()) {}
  ~ProfileScope() {
    _profiler.Add(_name, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count());
  }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  FrameProfiler& _profiler;
  std::string_view _name;
  std::chrono::steady_clock::time_point _start;
};

}  // namespace engine
