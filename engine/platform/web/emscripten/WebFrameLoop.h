#pragma once
/// The web frame loop: the browser calls one frame per display refresh (requestAnimationFrame,
/// through emscripten_set_main_loop); each is events, one engine frame and the hook below. The page
/// shows the frame when the callback returns, so there is no swap and no wait.

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace engine::web {

class WebWindow;

struct WebFrameLoopOptions {
  /// Called after each frame with the frame's number (from 1), the time the frame took and, of that,
  /// the time spent waiting on the GPU (both in ms; the wait is 0 unless `timeGpuWaits`).
  std::function<void(int frame, double milliseconds, double gpuWaitMilliseconds)> afterFrame;
  /// Times the WebGL calls that wait for the GPU to finish what it was given (glGetError, read-backs):
  /// with a software GPU that is its drawing, which a phone's GPU does apart from the page's work.
  bool timeGpuWaits = false;
  /// Called on the first frame after the browser took the WebGL context away: lets go of the GPU
  /// objects while no call on them can fail (the game waits, like a hidden page, until it is back).
  std::function<void()> dropGraphics;
  /// Called when the context is back: makes every GPU object again; returns an error text, empty on
  /// success.
  std::function<std::string()> rebuildGraphics;
};

/// Starts the loop and returns; the browser calls the frames once main() has returned, so the engine
/// and the window must not be on main's stack.
void RunWebFrameLoop(Engine& engine, WebWindow& window, WebFrameLoopOptions options);

}  // namespace engine::web
