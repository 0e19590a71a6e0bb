#include "engine/platform/web/emscripten/WebWindow.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

namespace engine::web {

namespace {

bool MapKey(const char* code, Key& key) {
  static const struct {
    const char* code;
    Key key;
  } kKeys[] = {{"KeyW", Key::W},      {"KeyA", Key::A},         {"KeyS", Key::S},         {"KeyD", Key::D},
               {"ArrowUp", Key::Up},  {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
               {"Space", Key::Space}, {"Escape", Key::Escape},  {"Enter", Key::Enter}};
  for (const auto& k : kKeys) {
    if (std::strcmp(code, k.code) == 0) {
      key = k.key;
      return true;
    }
  }
  return false;
}

// A touch's identifier is small and reused by the browser once the finger is lifted; the mouse has 0.
int FingerId(long identifier) { return 1 + static_cast<int>(static_cast<unsigned long>(identifier) % 1000003u); }

// The safe area in CSS pixels: a hidden probe padded by the env() insets (zero where the page is not
// drawn under a notch, or the browser has no such insets).
// clang-format off
EM_JS(void, TradesfolkSafeAreaInsets, (double* insets), {
  var probe = document.getElementById('tradesfolk-safe-area');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'tradesfolk-safe-area';
    probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;top:0;left:0;' +
                          'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
                          'env(safe-area-inset-bottom) env(safe-area-inset-left);';
    document.body.appendChild(probe);
  }
  var style = getComputedStyle(probe);
  var sides = [ style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft ];
  for (var i = 0; i < 4; ++i) HEAPF64[(insets >> 3) + i] = parseFloat(sides[i]) || 0;
});
// clang-format on

// Keeps the screen awake while `on`; the browser lets the lock go when the page is hidden, so it is
// taken again when the page comes back. Returns 0 when the browser has no Wake Lock API.
// clang-format off
EM_JS(int, TradesfolkWakeLock, (int on), {
  if (!('wakeLock' in navigator)) return 0;
  var state = Module['tradesfolkWakeLock'] || (Module['tradesfolkWakeLock'] = {wanted : false, lock : null});
  var take = function() {
    if (!state.wanted || state.lock || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen')
        .then(function(lock) {
          state.lock = lock;
          lock.addEventListener('release', function() { state.lock = null; });
          if (!state.wanted) lock.release();
        })
        .catch(function(e) { console.warn('Wake lock refused: ' + e); });
  };
  if (!state.listening) {
    state.listening = true;
    document.addEventListener('visibilitychange', take);
  }
  state.wanted = !!on;
  if (on) {
    take();
  } else if (state.lock) {
    state.lock.release();
  }
  return 1;
});
// clang-format on

// Where the canvas's top-left corner is in the page's viewport, in CSS pixels.
// clang-format off
EM_JS(void, TradesfolkCanvasOffset, (const char* selector, double* offset), {
  var canvas = document.querySelector(UTF8ToString(selector));
  var rect = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0};
  HEAPF64[offset >> 3] = rect.left;
  HEAPF64[(offset >> 3) + 1] = rect.top;
});
// clang-format on

WebWindow* Self(void* data) { return static_cast<WebWindow*>(data); }

EM_BOOL HandleTouch(int type, const EmscriptenTouchEvent* event, void* data) {
  PointerPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerPhase::Down
                       : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PointerPhase::Up
                       : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerPhase::Move
                                                            : PointerPhase::Cancel;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    if (!t.isChanged) continue;
    Self(data)->OnPointer(phase, FingerId(t.identifier), t.targetX, t.targetY, false);
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL HandleMouse(int type, const EmscriptenMouseEvent* event, void* data) {
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    Self(data)->OnMouseMove(event->targetX, event->targetY, (event->buttons & 1) != 0);
    return EM_FALSE;
  }
  if (event->button != 0) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    Self(data)->OnPointer(PointerPhase::Down, 0, event->targetX, event->targetY, true);
    return EM_TRUE;
  }
  // The release is heard on the window (a drag may end outside the canvas): its point is moved into
  // the canvas's frame, which is not at the page's corner on a wide screen.
  double offset[2] = {0.0, 0.0};
  TradesfolkCanvasOffset(Self(data)->CanvasSelector().c_str(), offset);
  Self(data)->OnPointer(PointerPhase::Up, 0, event->clientX - offset[0], event->clientY - offset[1], true);
  return EM_FALSE;
}

EM_BOOL HandleMouseLeave(int, const EmscriptenMouseEvent*, void* data) {
  Self(data)->OnMouseLeave();
  return EM_FALSE;
}

EM_BOOL HandleKey(int type, const EmscriptenKeyboardEvent* event, void* data) {
  bool handled = false;
  Self(data)->OnKey(event->code, type == EMSCRIPTEN_EVENT_KEYDOWN, handled);
  return handled ? EM_TRUE : EM_FALSE;
}

EM_BOOL HandleBlur(int, const EmscriptenFocusEvent*, void* data) {
  Self(data)->OnFocusLost();
  return EM_FALSE;
}

EM_BOOL HandleVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
  if (event->hidden) Self(data)->OnFocusLost();
  return EM_FALSE;
}

EM_BOOL HandleResize(int, const EmscriptenUiEvent*, void* data) {
  Self(data)->OnResize();
  return EM_FALSE;
}

EM_BOOL HandleContextLost(int, const void*, void* data) {
  Self(data)->OnContextLost();
  return EM_TRUE;  // the default prevented: the browser may then give the context back
}

EM_BOOL HandleContextRestored(int, const void*, void* data) {
  Self(data)->OnContextRestored();
  return EM_TRUE;
}

// A restored context starts with no extension enabled: they are asked for again, as when it was made.
// clang-format off
EM_JS(void, TradesfolkEnableExtensionsAgain, (int handle), {
  var context = GL.contexts[handle];
  if (!context) return;
  context.initExtensionsDone = false;
  GL.initExtensions(context);
});
// clang-format on

// Installs the window's page callbacks for `self`, or removes every one of them when `self` is null:
// one list, so that what is installed is what is removed.
void ListenToPage(const char* canvas, void* self) {
  auto installed = [self](auto handler) { return self ? handler : nullptr; };
  emscripten_set_touchstart_callback(canvas, self, EM_TRUE, installed(HandleTouch));
  emscripten_set_touchmove_callback(canvas, self, EM_TRUE, installed(HandleTouch));
  emscripten_set_touchend_callback(canvas, self, EM_TRUE, installed(HandleTouch));
  emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, installed(HandleTouch));
  emscripten_set_mousedown_callback(canvas, self, EM_TRUE, installed(HandleMouse));
  emscripten_set_mousemove_callback(canvas, self, EM_TRUE, installed(HandleMouse));
  // A button let go outside the canvas still ends the drag.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, installed(HandleMouse));
  emscripten_set_mouseleave_callback(canvas, self, EM_TRUE, installed(HandleMouseLeave));
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, installed(HandleKey));
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, installed(HandleKey));
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, installed(HandleBlur));
  emscripten_set_visibilitychange_callback(self, EM_TRUE, installed(HandleVisibility));
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, installed(HandleResize));
  emscripten_set_webglcontextlost_callback(canvas, self, EM_TRUE, installed(HandleContextLost));
  emscripten_set_webglcontextrestored_callback(canvas, self, EM_TRUE, installed(HandleContextRestored));
}

}  // namespace

std::unique_ptr<WebWindow> WebWindow::Create(const WebWindowOptions& options, std::string& error) {
  std::unique_ptr<WebWindow> window(new WebWindow());
  window->_options = options;
  const char* canvas = options.canvas.c_str();
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = options.antialias ? EM_TRUE : EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // The browser may swap rather than copy the frame: screenshots are taken of the composited page.
  attributes.preserveDrawingBuffer = EM_FALSE;
  window->_context = emscripten_webgl_create_context(canvas, &attributes);
  if (window->_context <= 0) {
    error = "this browser offers no WebGL2 on the canvas '" + options.canvas + "' (error " +
            std::to_string(window->_context) + ")";
    return nullptr;
  }
  emscripten_webgl_make_context_current(window->_context);
  Log::Info(std::string("WebGL: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  ListenToPage(canvas, window.get());
  return window;
}

WebWindow::~WebWindow() {
  const char* canvas = _options.canvas.c_str();
  ListenToPage(canvas, nullptr);
  if (_context > 0) emscripten_webgl_destroy_context(_context);
}

Vec2 WebWindow::ToPixels(double cssX, double cssY) const {
  return Vec2(static_cast<float>(cssX * _pixelRatio), static_cast<float>(_height - cssY * _pixelRatio));
}

void WebWindow::OnPointer(PointerPhase phase, int id, double cssX, double cssY, bool isMouse) {
  const Vec2 p = ToPixels(cssX, cssY);
  if (isMouse) {
    if (phase == PointerPhase::Up && !_mouseHeld) return;  // a release outside, of a press outside
    _mouseHeld = phase == PointerPhase::Down;
    _mouse = p;
    _mouseMoved = true;
  } else if (phase == PointerPhase::Down) {
    _heldFingers.push_back(id);
  } else if (phase == PointerPhase::Up || phase == PointerPhase::Cancel) {
    std::erase(_heldFingers, id);
  }
  _pointers.push_back(PointerEvent{phase, id, p, isMouse});
}

void WebWindow::OnMouseMove(double cssX, double cssY, bool held) {
  _mouse = ToPixels(cssX, cssY);
  _mouseMoved = true;
  _mouseLeft = false;
  if (held && _mouseHeld) _pointers.push_back(PointerEvent{PointerPhase::Move, 0, _mouse, true});
}

void WebWindow::OnKey(const char* code, bool down, bool& handled) {
  Key key;
  handled = MapKey(code, key);
  if (handled) _keys.push_back(KeyChange{key, down});
}

void WebWindow::OnContextRestored() {
  TradesfolkEnableExtensionsAgain(_context);
  emscripten_webgl_make_context_current(_context);
  _contextLost = false;
  _contextRestored = true;
}

void WebWindow::OnFocusLost() {
  _releaseAll = true;
  _mouseLeft = true;
}

void WebWindow::OnMouseLeave() {
  // Only the hover ends: a drag goes on outside the canvas (its release is heard on the window), and
  // fingers are not the mouse (a browser that emulates touch sends the mouse away when one goes down).
  _mouseLeft = true;
}

void WebWindow::PumpEvents(Engine& engine) {
  if (_resized) {
    _resized = false;
    UpdateScreen(engine);
  }
  InputSystem& input = engine.Input();
  for (const KeyChange& k : _keys) input.GetKeyboard().SetDown(k.key, k.down);
  _keys.clear();
  if (_mouseMoved) input.Pointers().SetMousePosition(_mouse);
  _mouseMoved = false;
  for (const PointerEvent& e : _pointers) input.Pointers().Push(e);
  _pointers.clear();
  if (_releaseAll) {
    // Whatever was held is let go: every key, the mouse and every finger.
    input.GetKeyboard().ReleaseAll();
    input.NoteFocusLost();
    if (_mouseHeld) input.Pointers().Push(PointerEvent{PointerPhase::Cancel, 0, _mouse, true});
    for (int id : _heldFingers) input.Pointers().Push(PointerEvent{PointerPhase::Cancel, id, Vec2(0.0f), false});
    _heldFingers.clear();
    _mouseHeld = false;
    _releaseAll = false;
  }
  if (_mouseLeft) input.Pointers().ForgetMouse();
  _mouseLeft = false;
  ReadGamepad(engine);
}

void WebWindow::ReadGamepad(Engine& engine) {
  Gamepad& pad = engine.Input().GetGamepad();
  // The Gamepad API has no events for the sticks: their state is sampled once a frame.
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
    pad.SetConnected(false);
    return;
  }
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < count; ++i) {
    EmscriptenGamepadEvent state;
    if (emscripten_get_gamepad_status(i, &state) != EMSCRIPTEN_RESULT_SUCCESS || !state.connected) continue;
    pad.SetConnected(true);
    // The standard layout: axes 0 and 1 are the left stick (y grows downwards; the game's forward
    // is up), buttons 0, 1 and 9 are A, B and Start.
    auto axis = [&](int a) { return a < state.numAxes ? static_cast<float>(state.axis[a]) : 0.0f; };
    auto button = [&](int b) { return b < state.numButtons && state.digitalButton[b] != 0; };
    pad.SetLeftStick(Vec2(axis(0), -axis(1)));
    pad.SetDown(GamepadButton::A, button(0));
    pad.SetDown(GamepadButton::B, button(1));
    pad.SetDown(GamepadButton::Start, button(9));
    return;
  }
  pad.SetConnected(false);
}

void WebWindow::UpdateScreen(Engine& engine) {
  const char* canvas = _options.canvas.c_str();
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight);
  _pixelRatio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, _options.maxPixelRatio);
  _width = std::max(1, static_cast<int>(std::lround(cssWidth * _pixelRatio)));
  _height = std::max(1, static_cast<int>(std::lround(cssHeight * _pixelRatio)));
  emscripten_set_canvas_element_size(canvas, _width, _height);
  double insets[4] = {0.0, 0.0, 0.0, 0.0};  // top, right, bottom, left
  TradesfolkSafeAreaInsets(insets);
  const float top = static_cast<float>(insets[0] * _pixelRatio), right = static_cast<float>(insets[1] * _pixelRatio);
  const float bottom = static_cast<float>(insets[2] * _pixelRatio), left = static_cast<float>(insets[3] * _pixelRatio);
  Screen& screen = engine.GetScreen();
  screen.SetSize(_width, _height);
  screen.SetRefreshRate(_refreshRate);
  screen.SetSafeArea(
      ScreenRect{left, bottom, std::max(0.0f, _width - left - right), std::max(0.0f, _height - top - bottom)});
}

void WebWindow::ApplySettings(Engine& engine) {
  const int sleep = engine.GetScreen().SleepTimeout();
  if (sleep == _appliedSleep) return;
  _appliedSleep = sleep;
  if (!TradesfolkWakeLock(sleep == Screen::kNeverSleep ? 1 : 0) && sleep == Screen::kNeverSleep) {
    Log::Info("This browser has no Wake Lock API: the screen may sleep during play");
  }
}

void WebWindow::NoteFrameInterval(double seconds) {
  // The browser says nothing of the display's rate; the frame callbacks come at it. The median of
  // the first frames ignores the slow ones while the page loads.
  constexpr size_t kFrames = 31;
  if (_intervals.size() >= kFrames || seconds <= 0.0 || seconds > 0.2) return;
  _intervals.push_back(seconds);
  if (_intervals.size() < kFrames) return;
  std::vector<double> sorted = _intervals;
  std::nth_element(sorted.begin(), sorted.begin() + kFrames / 2, sorted.end());
  _refreshRate = static_cast<float>(std::round(1.0 / sorted[kFrames / 2]));
  _resized = true;  // the screen takes the measured rate at the next frame
}

}  // namespace engine::web
