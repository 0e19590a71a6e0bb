#include "engine/platform/web/emscripten/WebFrameLoop.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/core/Log.h"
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
  bool graphicsDropped = false;  // the GPU objects were let go with the lost context
};

// Wraps the context's calls that wait for the GPU (the browser answers them only once the GPU has
// run every command before them) so that the time they take adds up in Module.tradesfolkGpuWaitMs.
// clang-format off
EM_JS(void, TradesfolkTimeGpuWaits, (), {
  var gl = Module['canvas'] && Module['canvas'].getContext('webgl2');
  if (!gl || Module['tradesfolkGpuWaitMs'] !== undefined) return;
  Module['tradesfolkGpuWaitMs'] = 0;
  ['getError', 'readPixels', 'finish', 'clientWaitSync', 'getBufferSubData'].forEach(function(name) {
    var call = gl[name];
    if (!call) return;
    gl[name] = function() {
      var start = performance.now();
      var result = call.apply(gl, arguments);
      Module['tradesfolkGpuWaitMs'] += performance.now() - start;
      return result;
    };
  });
});
// clang-format on

// clang-format off
EM_JS(double, TradesfolkTakeGpuWaitMs, (), {
  var ms = Module['tradesfolkGpuWaitMs'] || 0;
  if (Module['tradesfolkGpuWaitMs'] !== undefined) Module['tradesfolkGpuWaitMs'] = 0;
  return ms;
});
// clang-format on

void DropGraphics(LoopState& s) {
  Log::Warning("The browser took the WebGL context away: the game waits until it gives it back");
  s.graphicsDropped = true;
  if (s.options.dropGraphics) s.options.dropGraphics();
}

void Frame(void* data) {
  LoopState& s = *static_cast<LoopState*>(data);
  if (s.stopped) return;
  if (s.window.ContextLost()) {
    if (!s.graphicsDropped) DropGraphics(s);
    return;
  }
  if (s.window.TakeContextRestored()) {
    if (!s.graphicsDropped) DropGraphics(s);  // lost and given back between two frames
    s.graphicsDropped = false;
    const std::string error = s.options.rebuildGraphics ? s.options.rebuildGraphics() : std::string();
    if (!error.empty()) {
      s.stopped = true;
      ShowPageError("The graphics could not be made again after the browser gave the WebGL context back: " + error +
                    ". Reload the page to go on.");
      emscripten_cancel_main_loop();
      return;
    }
    Log::Info("The WebGL context is back: the graphics were made again");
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
  if (s.options.timeGpuWaits) TradesfolkTakeGpuWaitMs();  // only this frame's waits are counted
  s.engine.Step(static_cast<float>(dt));
  ++s.frame;
  if (s.options.afterFrame) {
    s.options.afterFrame(s.frame, emscripten_get_now() - now, s.options.timeGpuWaits ? TradesfolkTakeGpuWaitMs() : 0.0);
  }
}

}  // namespace

void RunWebFrameLoop(Engine& engine, WebWindow& window, WebFrameLoopOptions options) {
  window.UpdateScreen(engine);
  if (options.timeGpuWaits) TradesfolkTimeGpuWaits();
  // Lives as long as the page: the loop never ends while it is open.
  auto* state = new LoopState{engine, window, std::move(options)};
  // Not simulating an infinite loop: that leaves main() by throwing a JavaScript exception, which
  // native WebAssembly exceptions unwind like a C++ one, destroying what main() holds.
  emscripten_set_main_loop_arg(Frame, state, 0, EM_FALSE);
}

}  // namespace engine::web
