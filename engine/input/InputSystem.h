#pragma once
/// The input actions of the game and the sources that feed them, updated once at the start of
/// every frame.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputSource.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"

namespace engine {

class InputSystem {
 public:
  InputSystem();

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
  void RemoveSource(InputSource& source);

  Keyboard& GetKeyboard() { return _keyboard; }
  /// Pointer events the window backend pushed since the last frame.
  PointerQueue& Pointers() { return _pointers; }

  void Update(double realTime);

 private:
  std::map<std::string, std::unique_ptr<InputAction>> _actions;
  std::vector<std::unique_ptr<InputSource>> _sources;
  Keyboard _keyboard;
  PointerQueue _pointers;
};

}  // namespace engine
