/*
 * Forwards to the owning game object, so everything here except the empty Reflect needs
 * AttachComponent to have set that pointer first.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

Engine& Component::GetEngine() const { return _gameObject->GetEngine(); }

void Component::SetEnabled(bool enabled) { _gameObject->SetComponentEnabled(*this, enabled); }

void Component::Reflect(FieldVisitor& /*visitor*/) {}

}  // namespace engine
