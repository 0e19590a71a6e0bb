/*
 * Runs the frame's input: sources add their events, the actions are reset, pointer events go to
 * the handlers, and the sources then offer their values to the actions. A pointer that goes down
 * is shown to the handlers in order, and the first to accept it gets its moves and its release.
 * The map of held pointers ties these steps together, and also decides whether another pointer may
 * start and whether the mouse counts as down.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/GamepadMoveSource.h"
#include "engine/input/KeyboardMoveSource.h"

namespace engine {

InputSystem::InputSystem(const Screen& screen, const AppSettings& app)
    : _screen(screen), _app(app), _settings(std::make_shared<InputSettings>()) {
  Action("Move");
  AddSource<KeyboardMoveSource>(_keyboard);
  _joystick = &AddSource<FloatingJoystick>(*this);
  AddPointerHandler(*_joystick, kJoystickPointerOrder);
  AddSource<GamepadMoveSource>(_gamepad);
}

InputAction& InputSystem::Action(const std::string& name) {
  auto it = _actions.find(name);
  if (it == _actions.end()) it = _actions.emplace(name, std::make_unique<InputAction>(name)).first;
  return *it->second;
}

const InputAction* InputSystem::FindAction(const std::string& name) const {
  auto it = _actions.find(name);
  return it == _actions.end() ? nullptr : it->second.get();
}

void InputSystem::RemoveSource(InputSource& source) {
  // The handler list and the held pointers store plain pointers, so they must let go of the source
  // before the last line destroys it.
  if (auto* handler = dynamic_cast<PointerHandler*>(&source)) RemovePointerHandler(*handler);
  if (&source == _joystick) _joystick = nullptr;
  std::erase_if(_sources, [&](const std::unique_ptr<InputSource>& s) { return s.get() == &source; });
}

void InputSystem::AddPointerHandler(PointerHandler& handler, int order) {
  // Lower orders are asked first, and equal ones in the order they were added: with 0, 10, 10
  // present, a new 10 goes last.
  auto after = std::upper_bound(_handlers.begin(), _handlers.end(), order,
                                [](int o, const HandlerEntry& e) { return o < e.order; });
  _handlers.insert(after, HandlerEntry{&handler, order});
}

void InputSystem::RemovePointerHandler(PointerHandler& handler) {
  std::erase_if(_handlers, [&](const HandlerEntry& e) { return e.handler == &handler; });
  // The pointer stays in the map without an owner: it is still down, but its moves and release go
  // to nobody.
  for (auto& [key, owner] : _held) {
    if (owner == &handler) owner = nullptr;
  }
}

bool InputSystem::IsMouseDown() const {
  return std::any_of(_held.begin(), _held.end(), [](const auto& held) { return held.first.isMouse; });
}

void InputSystem::SetSettings(std::shared_ptr<const InputSettings> settings) {
  // Null means the defaults, so _settings is never left null.
  _settings = settings ? std::move(settings) : std::make_shared<InputSettings>();
}

void InputSystem::Update(double realTime) {
  for (auto& source : _sources) source->BeforePointers(*this, realTime);
  _keyboard.BeginFrame();
  // Must come before the sources' Update: an action keeps the largest value offered, so last
  // frame's full deflection would otherwise beat a smaller one now.
  for (auto& [name, action] : _actions) action->BeginFrame();
  RoutePointers();
  for (auto& source : _sources) source->Update(*this, realTime);
}

void InputSystem::RoutePointers() {
  // A copy: a click's listeners may push events of their own, which wait for the next frame.
  std::vector<PointerEvent> events = _pointers.Events();
  _pointers.Clear();
  for (const PointerEvent& e : events) {
    auto held = _held.find(e.Key());
    switch (e.phase) {
      case PointerPhase::Down: PointerDown(e); break;
      case PointerPhase::Move:
        if (held != _held.end() && held->second) held->second->OnPointerMove(e);
        break;
      case PointerPhase::Up:
      case PointerPhase::Cancel:
        if (held != _held.end()) Release(held, e);
        break;
    }
  }
  for (const HandlerEntry& entry : _handlers) entry.handler->AfterPointerEvents(*this);
}

void InputSystem::PointerDown(const PointerEvent& event) {
  const PointerKey key = event.Key();
  // A second down without a release in between (a backend that lost the up): the first one ends
  // as cancelled, so nothing clicks.
  if (auto held = _held.find(key); held != _held.end()) {
    PointerEvent cancel = event;
    cancel.phase = PointerPhase::Cancel;
    Release(held, cancel);
  }
  // Tested after the release above, so a pointer's own repeated down does not block itself. A
  // refused pointer is not noted, so its later moves and up find no entry and are dropped.
  if (!_app.multiTouchEnabled && !_held.empty()) return;
  PointerHandler* owner = nullptr;
  for (const HandlerEntry& entry : _handlers) {
    if (entry.handler->OnPointerDown(event)) {
      owner = entry.handler;
      break;
    }
  }
  // Noted even when no handler took it, so it still counts as held.
  _held[key] = owner;
}

void InputSystem::Release(std::map<PointerKey, PointerHandler*>::iterator held, const PointerEvent& event) {
  // Read before the erase, which invalidates the iterator.
  PointerHandler* owner = held->second;
  // Forgotten first: the release may run click listeners that look at the pointers.
  _held.erase(held);
  if (owner) owner->OnPointerRelease(event);
}

}  // namespace engine
