#pragma once
/// The desktop window on SDL2: a resizable, high-DPI aware window with a GL 3.3 core context
/// (loaded through libepoxy), its events turned into the engine's input (keys, mouse and touch
/// pointers, the game controller's stick), the screen's size and refresh rate, and the
/// application settings the game asks for (vertical sync, screen saver).
///
/// Implemented features:
///  [X] keyboard: WASD and the arrow keys, Space, Enter, Escape
///  [X] mouse as a pointer (id 0), touch fingers as pointers (their own ids); y counted from the bottom
///  [X] the first game controller's left stick and A/B/Start
///  [X] drawable size in pixels (high DPI), the display's refresh rate (60 when it reports none)
///  [X] vertical sync from AppSettings::vSyncCount; the screen saver off while the game asks it to stay awake

#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine {

class Engine;

struct WindowOptions {
  int width = 540;  // window points; the drawable may be larger on a high-DPI display
  int height = 960;
  std::string title;    // the application names its window
  bool hidden = false;  // tests draw into a window nobody sees
  /// Points at each edge kept out of the safe area, as a phone's notch and home indicator would:
  /// desktop displays have none, so these fake one for pictures and tests.
  float insetLeft = 0.0f, insetTop = 0.0f, insetRight = 0.0f, insetBottom = 0.0f;
};

class SdlWindow {
 public:
  /// Opens the window and its GL context; null with `error` set when there is no display or no GL.
  static std::unique_ptr<SdlWindow> Create(const WindowOptions& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Handles the pending events: input into the engine, resizes into its screen. Returns false once
  /// the player closed the window.
  bool PumpEvents(Engine& engine);
  /// Sets the engine's screen from the window (size in pixels, refresh rate, safe area).
  void UpdateScreen(Engine& engine);
  /// Applies the application settings that changed since the last call.
  void ApplySettings(Engine& engine);
  void Swap();

  /// Sees every event first (the desktop inspector); returning true swallows it.
  void SetEventFilter(std::function<bool(const SDL_Event&)> filter) { _filter = std::move(filter); }
  /// Called when a key with no game meaning is pressed (F1 toggles the inspector).
  void SetKeyHandler(std::function<void(int sdlKeycode)> handler) { _keyHandler = std::move(handler); }

  SDL_Window* Handle() const { return _window; }
  void* GlContext() const { return _context; }
  /// The display's refresh rate in Hz; 60 when the display reports none.
  float RefreshRate() const;
  /// Drawable pixels per window point (2 on a typical high-DPI display).
  float PixelScale() const;

 private:
  SdlWindow() = default;
  void HandleEvent(Engine& engine, const SDL_Event& event);

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  void* _controller = nullptr;
  std::function<bool(const SDL_Event&)> _filter;
  std::function<void(int)> _keyHandler;
  std::vector<int> _heldFingers;
  int _appliedVSync = -2;
  int _appliedSleep = 1;
  float _insetLeft = 0.0f, _insetTop = 0.0f, _insetRight = 0.0f, _insetBottom = 0.0f;
};

}  // namespace engine
