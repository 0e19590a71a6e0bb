// Component's routine calls, defined beside the runner they go to: core, below the routines,
// declares them and knows nothing of how routines run.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/routines/RoutineRunner.h"

namespace engine {

namespace {
RoutineRunner& RunnerOf(const Component& component) {
  return component.GetGameObject().GetScene().Service<RoutineRunner>();
}
}  // namespace

RoutineHandle Component::StartRoutine(Routine routine) { return RunnerOf(*this).Start(std::move(routine), *this); }

void Component::StopRoutine(const RoutineHandle& handle) { RunnerOf(*this).Stop(handle); }

void Component::StopAllRoutines() {
  if (_routineCount > 0) RunnerOf(*this).StopAllOwnedBy(*this);
}

}  // namespace engine
