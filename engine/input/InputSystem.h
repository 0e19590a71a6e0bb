#pragma once
/// The input actions of the game and the sources that feed them, updated once at the start of
/// every frame:
///   0. the sources add pointer events and key presses of their own (a script), and the key presses
///      since the last frame become this frame's (Keyboard::WasPressed);
///   1. every action lets go of last frame's value;
///   2. the pointer events the window backend pushed since the last frame go, in order, to the
///      pointer handlers (the UI first, then the on-screen joystick): a pointer that goes down is
///      offered to each in turn, and the first that takes it gets its moves and its release; then
///      each handler sets the looks that follow the mouse; the events are then forgotten;
///   3. the sources offer their values (keyboard, on-screen joystick, game controller, scripts),
///      in the order added; each action keeps the strongest.
/// With multi-touch off (AppSettings::multiTouchEnabled), a pointer that goes down while another
/// is down is ignored from its down to its release, so a second finger neither clicks nor moves.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AppSettings.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSettings.h"
#include "engine/input/InputSource.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"
#include "engine/input/PointerHandler.h"
#include "engine/platform/Screen.h"

namespace engine {

class InputSystem {
 public:
  /// Pointer handler orders: lower goes first. The UI sees a pointer before the world does.
  static constexpr int kUiPointerOrder = 0;
  static constexpr int kJoystickPointerOrder = 100;

  /// The screen gives the joystick its size; the application settings say whether multi-touch is on.
  InputSystem(const Screen& screen, const AppSettings& app);

  /// The action of this name, created on first use.
  InputAction& Action(const std::string& name);
  const InputAction* FindAction(const std::string& name) const;

  /// Adds a source; it is updated every frame, in the order added.
  template <class T, class... Args>
  T& AddSource(Args&&... args) {
    auto source = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *source;
    _sources.push_back(std::move(source));
    return ref;
  }
  /// Adds a source made elsewhere; it is updated every frame, in the order added.
  template <class T>
  T& AdoptSource(std::unique_ptr<T> source) {
    T& ref = *source;
    _sources.push_back(std::move(source));
    return ref;
  }
  /// Removes and destroys a source (and, if it also takes pointers, its pointer handler).
  void RemoveSource(InputSource& source);

  /// Adds a pointer handler, not owned: it must stay until removed or until the input system goes.
  /// Handlers of equal order go in the order added.
  void AddPointerHandler(PointerHandler& handler, int order);
  /// Removes a handler; the pointers it had stay down but belong to no one until released.
  void RemovePointerHandler(PointerHandler& handler);

  Keyboard& GetKeyboard() { return _keyboard; }
  /// Told by the window backend each time the window loses focus or the page is hidden; a game
  /// that pauses then watches the count change.
  void NoteFocusLost() { ++_focusLosses; }
  int FocusLosses() const { return _focusLosses; }
  Gamepad& GetGamepad() { return _gamepad; }
  /// Pointer events the window backend pushed since the last frame.
  PointerQueue& Pointers() { return _pointers; }
  const PointerQueue& Pointers() const { return _pointers; }
  /// Whether the mouse button is down (from its down event to its release).
  bool IsMouseDown() const;
  /// The on-screen joystick (added by default); null once removed.
  FloatingJoystick* Joystick() { return _joystick; }
  const Screen& GetScreen() const { return _screen; }

  /// The settings in use: the asset given, or the defaults when none (or null) was given.
  const InputSettings& Settings() const { return *_settings; }
  void SetSettings(std::shared_ptr<const InputSettings> settings);

  void Update(double realTime);

 private:
  struct HandlerEntry {
    PointerHandler* handler;
    int order;
  };

  void RoutePointers();
  void PointerDown(const PointerEvent& event);
  void Release(std::map<PointerKey, PointerHandler*>::iterator held, const PointerEvent& event);

  const Screen& _screen;
  const AppSettings& _app;
  std::shared_ptr<const InputSettings> _settings;
  std::map<std::string, std::unique_ptr<InputAction>> _actions;
  std::vector<std::unique_ptr<InputSource>> _sources;
  std::vector<HandlerEntry> _handlers;
  /// Pointers that are down and the handler that took each (null: none took it).
  std::map<PointerKey, PointerHandler*> _held;
  Keyboard _keyboard;
  Gamepad _gamepad;
  PointerQueue _pointers;
  FloatingJoystick* _joystick = nullptr;
  int _focusLosses = 0;
};

}  // namespace engine
