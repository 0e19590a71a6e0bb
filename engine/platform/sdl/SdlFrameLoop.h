#pragma once
/// The desktop frame loop: events, one engine frame, the overlay (the inspector), the swap, and a
/// wait that caps the frame rate at the game's target (the display's refresh rate; 60 when the
/// display reports none, so a virtual display never runs uncapped).

#include <functional>

namespace engine {

class Engine;
class SdlWindow;

struct FrameLoopOptions {
  /// Frames to run; 0 runs until the window is closed.
  int frames = 0;
  /// Each frame advances exactly 1 / refresh rate instead of the measured time (screenshots and
  /// tests, so a run of N frames shows the same game time on any machine).
  bool fixedDeltaTime = false;
  /// No waiting between frames (tests and benchmarks).
  bool uncapped = false;
  /// Called after the engine's frame, before the swap (draws the inspector over the game).
  std::function<void()> overlay;
  /// Called once per frame after the swap with the frame index; return false to stop.
  std::function<bool(int frame)> afterFrame;
};

/// Runs frames until the window closes or the options stop it; returns the frames run.
int RunFrameLoop(Engine& engine, SdlWindow& window, const FrameLoopOptions& options);

/// The frame interval the loop aims for, from the engine's target frame rate and the display.
double TargetFrameSeconds(int targetFrameRate, float displayRefreshRate);

}  // namespace engine
