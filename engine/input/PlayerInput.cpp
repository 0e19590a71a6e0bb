/*
 * Registers the component and forwards each action lookup to the engine's input system, keeping no
 * actions itself.
 */
#include "engine/input/PlayerInput.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PlayerInput)

const InputAction& PlayerInput::Action(const std::string& name) const { return GetEngine().Input().Action(name); }

}  // namespace engine
