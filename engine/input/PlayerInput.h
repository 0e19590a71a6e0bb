#pragma once
/// The component through which game code reads the input actions ("Move").

#include <string>

#include "engine/core/Component.h"
#include "engine/input/InputAction.h"

namespace engine {

class PlayerInput final : public Component {
 public:
  /// The action of this name (created on first use).
  const InputAction& Action(const std::string& name) const;
};

}  // namespace engine
