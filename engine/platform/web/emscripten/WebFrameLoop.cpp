#include "engine/platform/web/emscripten/WebFrameLoop.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "engine/loop/Engine.h"
#include "engine/platform/web/emscripten/WebPage.h"
#include "engine/platform/web/emscripten/WebWindow.h"

namespace engine::web {

namespace {

struct LoopState {
  Engine& engine;
  WebWindow& window;
  WebFrameLoopOptions options;
  double last = 0.0;   // ms, the previous frame callback
  double shown = 0.0;  // ms, the last frame that ran
  int frame = 0;
  bool stopped = false;
};

void Frame(void* data) {
  LoopState& s = *static_cast<LoopState*>(data);
  if (s.stopped) return;
  if (s.window.ContextLost()) {
    s.stopped = true;
    ShowPageError("The graphics were lost (the browser took the WebGL context back). Reload the page to go on.");
    emscripten_cancel_main_loop();
    return;
  }
  const double now = emscripten_get_now();
  if (s.last > 0.0) s.window.NoteFrameInterval((now - s.last) / 1000.0);
  s.last = now;
  // A lower target frame rate than the display's skips callbacks (with a little slack for jitter).
  const int target = s.engine.Settings().targetFrameRate;
  if (target > 0 && target < s.window.RefreshRate() && s.frame > 0 && now - s.shown < 1000.0 / target - 2.0) return;
  // A hidden tab gets no callbacks: the first frame back is not a long step of game time.
  const double dt = s.frame == 0 ? 1.0 / s.window.RefreshRate() : std::min((now - s.shown) / 1000.0, 0.25);
  s.shown = now;
  s.window.PumpEvents(s.engine);
  s.window.ApplySettings(s.engine);
  s.engine.Step(static_cast<float>(dt));
  ++s.frame;
  if (s.options.afterFrame) s.options.afterFrame(s.frame, emscripten_get_now() - now);
}

}  // namespace

void RunWebFrameLoop(Engine& engine, WebWindow& window, WebFrameLoopOptions options) {
  window.UpdateScreen(engine);
  // Lives as long as the page: the loop never ends while it is open.
  auto* state = new LoopState{engine, window, std::move(options)};
  emscripten_set_main_loop_arg(Frame, state, 0, EM_TRUE);
  std::abort();  // not reached: the call above leaves main()
}

}  // namespace engine::web
