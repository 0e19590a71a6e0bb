#pragma once
/// Where a frame's time goes, by named section (the engine's "Render", and those the game marks).
/// Code marks a section with a ProfileScope; time spent in the same section several times a frame
/// (every object's update) adds up. The last finished frame's figures are what the inspector shows.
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
  /// Ends the frame's work: its whole time, from BeginFrame, becomes LastFrameMilliseconds() once
  /// the next frame begins.
  void EndFrame();
  void Add(std::string_view name, double milliseconds);
  const std::vector<Section>& LastFrame() const { return _last; }
  /// The last frame's time in a section, 0 when it did not run.
  double LastMilliseconds(std::string_view name) const;
  /// The last frame's whole time from BeginFrame to EndFrame (sections and all the rest); 0 before
  /// a frame has ended.
  double LastFrameMilliseconds() const { return _lastTotal; }

 private:
  std::vector<Section> _current;
  std::vector<Section> _last;
  std::chrono::steady_clock::time_point _frameStart{};
  double _currentTotal = 0.0;
  double _lastTotal = 0.0;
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
