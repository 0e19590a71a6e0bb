/*
 * Forwards a component's requests to its game object, and through that to the engine. These calls
 * need _gameObject, which is null until AttachComponent sets it, so a constructor cannot use them.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/routines/RoutineRunner.h"

namespace engine {

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

Engine& Component::GetEngine() const { return _gameObject->GetEngine(); }

void Component::SetEnabled(bool enabled) { _gameObject->SetComponentEnabled(*this, enabled); }

void Component::Reflect(FieldVisitor& /*visitor*/) {}

RoutineHandle Component::StartRoutine(Routine routine) {
  return GetEngine().Routines().Start(std::move(routine), *this);
}

void Component::StopRoutine(const RoutineHandle& handle) { GetEngine().Routines().Stop(handle); }

void Component::StopAllRoutines() {
  // The count spares components without routines the call into the runner.
  if (_routineCount > 0) GetEngine().Routines().StopAllOwnedBy(*this);
}

}  // namespace engine
