#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/KeyboardMoveSource.h"

namespace engine {

InputSystem::InputSystem() {
  Action("Move");
  AddSource<KeyboardMoveSource>(_keyboard);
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
  std::erase_if(_sources, [&](const std::unique_ptr<InputSource>& s) { return s.get() == &source; });
}

void InputSystem::Update(double realTime) {
  for (auto& [name, action] : _actions) action->BeginFrame();
  for (auto& source : _sources) source->Update(*this, realTime);
}

}  // namespace engine
