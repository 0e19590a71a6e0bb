/*
 * Two clocks run on one thread: `last` measures how long the previous pass took and becomes the
 * engine's step, while `next` is a running deadline that paces the passes. The window supplies
 * events and the refresh rate, the engine its settings, and the options or a closed window end the
 * run.
 */
#include "engine/platform/sdl/SdlFrameLoop.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "engine/loop/Engine.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace engine {

// A positive target wins, then the display: (30, 144) gives 1/30 s, (0, 144) gives 1/144 s.
double TargetFrameSeconds(int targetFrameRate, float displayRefreshRate) {
  double hz = targetFrameRate > 0 ? targetFrameRate : displayRefreshRate;
  if (hz <= 0.0) hz = 60.0;
  return 1.0 / hz;
}

int RunFrameLoop(Engine& engine, SdlWindow& window, const FrameLoopOptions& options) {
  using Clock = std::chrono::steady_clock;
  window.UpdateScreen(engine);
  auto last = Clock::now();
  auto next = last;
  int frame = 0;
  while (options.frames == 0 || frame < options.frames) {
    if (!window.PumpEvents(engine)) break;
    window.ApplySettings(engine);
    const double interval = TargetFrameSeconds(engine.Settings().targetFrameRate, window.RefreshRate());
    auto now = Clock::now();
    double measured = std::chrono::duration<double>(now - last).count();
    last = now;
    // A long stall (a breakpoint, a dragged window) is not game time: at most a quarter second.
    float dt = options.fixedDeltaTime ? static_cast<float>(1.0 / window.RefreshRate())
                                      : static_cast<float>(std::min(measured, 0.25));
    // Almost no time has passed since `last` was set, so the first step takes a full interval.
    if (frame == 0 && !options.fixedDeltaTime) dt = static_cast<float>(interval);
    engine.Step(dt);
    if (options.overlay) options.overlay();
    window.Swap();
    ++frame;
    if (options.afterFrame && !options.afterFrame(frame)) break;
    if (!options.uncapped) {
      // The deadline moves on from the previous deadline, not from now, so a late wake shortens
      // the next wait.
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
      auto wake = Clock::now();
      if (next < wake - std::chrono::milliseconds(100)) next = wake;  // fell far behind: do not sprint
      if (next > wake) std::this_thread::sleep_until(next);
    }
  }
  return frame;
}

}  // namespace engine
