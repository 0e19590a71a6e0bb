#pragma once
/// The web frame loop: the browser calls one frame per display refresh (requestAnimationFrame,
/// through emscripten_set_main_loop); each is events, one engine frame and the hook below. The page
/// shows the frame when the callback returns, so there is no swap and no wait.

#include <functional>

namespace engine {
class Engine;
}

namespace engine::web {

class WebWindow;

struct WebFrameLoopOptions {
  /// Called after each frame with the frame's number (from 1) and the time the frame took, in ms.
  std::function<void(int frame, double milliseconds)> afterFrame;
};

/// Starts the loop and leaves main() without returning to it (the page keeps running): objects on
/// main's stack stay alive for as long as the page is open.
[[noreturn]] void RunWebFrameLoop(Engine& engine, WebWindow& window, WebFrameLoopOptions options);

}  // namespace engine::web
