/*
 * Opens an SDL2 window with an OpenGL context and feeds the engine from it. Create builds the
 * window or fails as a whole; PumpEvents then drains SDL's queue, offers each event to the filter
 * and hands the rest to HandleEvent, which writes keys and pointers into the engine's input. Mouse
 * and finger positions are flipped with the height held by the engine's Screen, so UpdateScreen
 * has to run before the first events are pumped. ApplySettings goes the other way, from the
 * engine's settings to SDL.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <algorithm>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/Engine.h"

namespace engine {

namespace {

// Matches scancodes, which are physical key positions, so the WASD block stays in place on other
// keyboard layouts. On false, `key` is left unset and must not be read.
bool MapKey(SDL_Scancode code, Key& key) {
  switch (code) {
    case SDL_SCANCODE_W: key = Key::W; return true;
    case SDL_SCANCODE_A: key = Key::A; return true;
    case SDL_SCANCODE_S: key = Key::S; return true;
    case SDL_SCANCODE_D: key = Key::D; return true;
    case SDL_SCANCODE_UP: key = Key::Up; return true;
    case SDL_SCANCODE_DOWN: key = Key::Down; return true;
    case SDL_SCANCODE_LEFT: key = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: key = Key::Right; return true;
    case SDL_SCANCODE_SPACE: key = Key::Space; return true;
    case SDL_SCANCODE_ESCAPE: key = Key::Escape; return true;
    case SDL_SCANCODE_RETURN: key = Key::Enter; return true;
    default: return false;
  }
}

// Touch fingers get small ids after the mouse's 0; SDL's finger ids are large and arbitrary.
int FingerId(SDL_FingerID finger) { return 1 + static_cast<int>(static_cast<uint64_t>(finger) % 1000003u); }

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is a pointer of its own, not also the mouse
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // the game decides; see ApplySettings
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  // The attributes must be set before SDL_CreateWindow: the window's pixel format and the context
  // are chosen from them, and later changes would not reach either.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  // From here a failed step can simply return: the unique_ptr runs the destructor, which releases
  // whatever exists so far and shuts SDL down.
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  window->_insetLeft = options.insetLeft;
  window->_insetTop = options.insetTop;
  window->_insetRight = options.insetRight;
  window->_insetBottom = options.insetBottom;
  window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!window->_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  window->_context = SDL_GL_CreateContext(window->_window);
  if (!window->_context) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window->_window, window->_context);
  // epoxy encodes the version as major * 10 + minor, so 3.3 reads as 33 and 4.1 as 41. It asks the
  // current context, hence the MakeCurrent before it.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed; the context offers " + std::to_string(epoxy_gl_version());
    return nullptr;
  }
  Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  // Stops at the first controller that opens; one that fails to open leaves null and the search
  // goes on.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) && (window->_controller = SDL_GameControllerOpen(i))) break;
  }
  return window;
}

// Releases in reverse order of creation, the context before its window. SDL_Quit shuts down all of
// SDL's subsystems, so other users of SDL must be finished by then.
SdlWindow::~SdlWindow() {
  if (_controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(_controller));
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(_window);
  SDL_Quit();
}

float SdlWindow::RefreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(_window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return static_cast<float>(mode.refresh_rate);
  }
  return 60.0f;
}

float SdlWindow::PixelScale() const {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(_window, &w, &h);
  SDL_GL_GetDrawableSize(_window, &pw, &ph);
  // A 540 point wide window with a 1080 pixel drawable gives 2. A width of zero gives 1 instead of
  // a division by zero.
  return w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
}

void SdlWindow::UpdateScreen(Engine& engine) {
  int pw = 0, ph = 0;
  SDL_GL_GetDrawableSize(_window, &pw, &ph);
  Screen& screen = engine.GetScreen();
  screen.SetSize(pw, ph);
  screen.SetRefreshRate(RefreshRate());
  // Desktop displays have no notches: the whole drawable is safe, less any insets the window was
  // asked to fake (in points, so times the drawable's pixels per point).
  const float scale = PixelScale();
  const float left = _insetLeft * scale, right = _insetRight * scale;
  const float top = _insetTop * scale, bottom = _insetBottom * scale;
  // The rectangle starts at the bottom left, so the bottom inset is its y and the top inset only
  // shortens it: at scale 2, insets of 44 above and 34 below a 1920 pixel drawable give y 68 and
  // height 1764. Insets larger than the window give size zero, not a negative one.
  screen.SetSafeArea(ScreenRect{left, bottom, std::max(0.0f, static_cast<float>(pw) - left - right),
                                std::max(0.0f, static_cast<float>(ph) - top - bottom)});
}

void SdlWindow::ApplySettings(Engine& engine) {
  const int vsync = engine.Settings().vSyncCount > 0 ? 1 : 0;
  // The applied value starts at -2, which matches neither 0 nor 1, so the first call always sets
  // the interval. Any positive count becomes 1.
  if (vsync != _appliedVSync) {
    _appliedVSync = vsync;
    SDL_GL_SetSwapInterval(vsync);
  }
  const int sleep = engine.GetScreen().SleepTimeout();
  if (sleep != _appliedSleep) {
    _appliedSleep = sleep;
    if (sleep == Screen::kNeverSleep) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  }
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(_window); }

bool SdlWindow::PumpEvents(Engine& engine) {
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Noted before the filter runs, so a filter that swallows the event cannot keep the window
    // open. The remaining events are still handled, and only the call that meets the quit event
    // returns false.
    if (event.type == SDL_QUIT) open = false;
    if (_filter && _filter(event)) continue;
    HandleEvent(engine, event);
  }
  // The game controller's stick is read as a level, not as events.
  Gamepad& pad = engine.Input().GetGamepad();
  auto* controller = static_cast<SDL_GameController*>(_controller);
  const bool connected = controller && SDL_GameControllerGetAttached(controller);
  pad.SetConnected(connected);
  if (connected) {
    auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(controller, a) / 32767.0f; };
    // SDL's stick y grows downwards; the game's forward is up.
    pad.SetLeftStick(Vec2(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)));
    pad.SetDown(GamepadButton::A, SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_A));
    pad.SetDown(GamepadButton::B, SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_B));
    pad.SetDown(GamepadButton::Start, SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_START));
  }
  return open;
}

void SdlWindow::HandleEvent(Engine& engine, const SDL_Event& event) {
  InputSystem& input = engine.Input();
  const float scale = PixelScale();
  const float height = static_cast<float>(engine.GetScreen().Height());
  // Window points from the top become pixels from the bottom: at scale 2 and height 1920, the
  // point (100, 200) becomes (200, 1520).
  auto mousePoint = [&](int x, int y) { return Vec2(x * scale, height - y * scale); };
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key;
      if (MapKey(event.key.keysym.scancode, key)) {
        input.GetKeyboard().SetDown(key, event.type == SDL_KEYDOWN);
      } else if (event.type == SDL_KEYDOWN && !event.key.repeat && _keyHandler) {
        _keyHandler(event.key.keysym.sym);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, already seen as a touch
      Vec2 p = mousePoint(event.motion.x, event.motion.y);
      input.Pointers().SetMousePosition(p);
      // Moves are pushed only while the left button is held; plain hovering just updates the mouse
      // position.
      if (event.motion.state & SDL_BUTTON_LMASK) input.Pointers().Push(PointerEvent{PointerPhase::Move, 0, p, true});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
      Vec2 p = mousePoint(event.button.x, event.button.y);
      input.Pointers().SetMousePosition(p);
      PointerPhase phase = event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up;
      input.Pointers().Push(PointerEvent{phase, 0, p, true});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const float w = static_cast<float>(engine.GetScreen().Width());
      // SDL gives finger positions as fractions of the window, so they are multiplied by the pixel
      // size without the point scale: (0.25, 0.1) on 1080 x 1920 is (270, 1728).
      Vec2 p(event.tfinger.x * w, (1.0f - event.tfinger.y) * height);
      PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                           : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                        : PointerPhase::Move;
      const int id = FingerId(event.tfinger.fingerId);
      input.Pointers().Push(PointerEvent{phase, id, p, false});
      // Remembers which fingers are down, so that losing focus can cancel each of them.
      if (phase == PointerPhase::Down) _heldFingers.push_back(id);
      if (phase == PointerPhase::Up) std::erase(_heldFingers, id);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) input.Pointers().ForgetMouse();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases that happen while another window has the focus may not arrive here, and the
        // keys would stay held.
        input.GetKeyboard().ReleaseAll();
        input.NoteFocusLost();
        // Whatever was held is let go: the mouse and every finger.
        input.Pointers().Push(PointerEvent{PointerPhase::Cancel, 0, input.Pointers().MousePosition(), true});
        // Only ids are kept, so a finger's Cancel carries a zero position that says nothing about
        // where it was.
        for (int id : _heldFingers) input.Pointers().Push(PointerEvent{PointerPhase::Cancel, id, Vec2(0.0f), false});
        _heldFingers.clear();
      }
      // Done inside the event loop, so later events of the same pump are already flipped with the
      // new height.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreen(engine);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index, as the open call expects; for a removed one
      // it is an instance id, so that case asks the open controller whether it is still attached.
      // While one controller is held, further ones are ignored.
      if (!_controller) _controller = SDL_GameControllerOpen(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (_controller && !SDL_GameControllerGetAttached(static_cast<SDL_GameController*>(_controller))) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(_controller));
        // Null makes PumpEvents report the pad as disconnected and lets the next added controller
        // take its place.
        _controller = nullptr;
      }
      break;
    default: break;
  }
}

}  // namespace engine
