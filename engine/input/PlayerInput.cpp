/*
 * Each call looks the action up by name in the scene's InputSystem service; the component itself
 * keeps no state.
 */
#include "engine/input/PlayerInput.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PlayerInput)

const InputAction& PlayerInput::Action(const std::string& name) const { return GetGameObject().GetScene().Service<InputSystem>().Action(name); }

}  // namespace engine
