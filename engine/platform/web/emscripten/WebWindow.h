#pragma once
/// The web window: the page's canvas with a WebGL2 context, its events (through Emscripten's html5
/// API) turned into the engine's input, the screen's size, safe area and refresh rate, and the
/// application settings the game asks for.
///
/// Implemented features:
///  [X] touch start, move, end and cancel as pointers (ids 1 and up, one per finger); no page scroll or zoom
///  [X] mouse as a pointer (id 0); y counted from the bottom, in drawing-buffer pixels
///  [X] keyboard: WASD and the arrow keys, Space, Enter, Escape
///  [X] the canvas sized to its CSS box times the device pixel ratio (capped), kept so on resize and rotation
///  [X] the safe area from CSS env(safe-area-inset-*); the refresh rate measured from the frame callbacks
///  [X] "the screen never sleeps" through the Wake Lock API where the browser offers it, taken again
///      when the page comes back into view
///  [X] losing focus or the page going into the background lets go of every key, the mouse and every finger
///  [X] the WebGL context taken away by the browser and given back: ContextLost() while it is gone,
///      TakeContextRestored() once when it is back (with its extensions enabled again)
///  [X] game controllers through the Gamepad API: the first connected one, in the browser's standard
///      layout, sets the engine's Gamepad each frame (left stick, A, B, Start)

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"

namespace engine {
class Engine;
}

namespace engine::web {

struct WebWindowOptions {
  std::string canvas = "#canvas";  // CSS selector of the canvas
  /// Drawing-buffer pixels per CSS pixel at most: a phone's 3x costs more fill rate than it shows.
  double maxPixelRatio = 2.0;
  bool antialias = true;
};

class WebWindow {
 public:
  /// Takes the canvas and its WebGL2 context; null with `error` set when the browser has no WebGL2.
  static std::unique_ptr<WebWindow> Create(const WebWindowOptions& options, std::string& error);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  /// Hands the input gathered since the last call to the engine; resizes first when the page did.
  void PumpEvents(Engine& engine);
  /// Sets the engine's screen from the canvas (size in pixels, refresh rate, safe area).
  void UpdateScreen(Engine& engine);
  /// Applies the application settings that changed since the last call (the wake lock).
  void ApplySettings(Engine& engine);

  /// Feeds the interval between two frame callbacks into the refresh-rate estimate.
  void NoteFrameInterval(double seconds);
  /// The display's refresh rate as measured so far (60 until enough frames were seen).
  float RefreshRate() const { return _refreshRate; }
  const std::string& CanvasSelector() const { return _options.canvas; }
  /// Whether the WebGL context is lost: nothing can be drawn until the browser gives it back.
  bool ContextLost() const { return _contextLost; }
  /// True once after the browser gave a lost context back: every GPU object must be made again.
  bool TakeContextRestored() { return std::exchange(_contextRestored, false); }

  // Called by the html5 callbacks.
  void OnPointer(PointerPhase phase, int id, double cssX, double cssY, bool isMouse);
  void OnMouseMove(double cssX, double cssY, bool held);
  void OnKey(const char* code, bool down, bool& handled);
  void OnFocusLost();
  void OnMouseLeave();
  void OnResize() { _resized = true; }
  void OnContextLost() { _contextLost = true; }
  void OnContextRestored();

 private:
  WebWindow() = default;
  /// Reads the first connected game controller into the engine's Gamepad (disconnected when none).
  static void ReadGamepad(Engine& engine);
  /// A CSS-pixel point on the canvas in drawing-buffer pixels, y up.
  Vec2 ToPixels(double cssX, double cssY) const;

  struct KeyChange {
    Key key;
    bool down;
  };
  WebWindowOptions _options;
  int _context = 0;
  int _width = 0, _height = 0;  // drawing buffer
  double _pixelRatio = 1.0;
  std::vector<PointerEvent> _pointers;
  std::vector<KeyChange> _keys;
  std::vector<int> _heldFingers;
  bool _mouseHeld = false;
  bool _mouseMoved = false;
  Vec2 _mouse{0.0f};
  bool _mouseLeft = false;
  bool _releaseAll = false;
  bool _resized = false;
  bool _contextLost = false;
  bool _contextRestored = false;
  int _appliedSleep = 1;
  std::vector<double> _intervals;
  float _refreshRate = 60.0f;
};

}  // namespace engine::web
