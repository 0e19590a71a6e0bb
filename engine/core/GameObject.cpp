/*
 * Turns changes to the active flag, the construction flag or the parent into component hooks. Such
 * a change ends in RefreshActivation, which recomputes one cached flag and, only when it flips,
 * walks the components and then the children. Hooks run synchronously and may call back in here,
 * so state is stored before a hook runs.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _transform(*this) {
  SetName(std::move(name));
  SetInstanceId(scene.NextInstanceId());
}

GameObject::~GameObject() = default;

Engine& GameObject::GetEngine() const { return _scene->GetEngine(); }

std::string GameObject::LayerName() const { return Layers::LayerToName(_layer); }

Component& GameObject::AttachComponent(std::unique_ptr<Component> component, uint8_t hooks) {
  ENGINE_ASSERT(!_dead, "adding a component to a destroyed object");
  Component& c = *component;
  c._gameObject = this;
  c._hooks = hooks;
  c.SetInstanceId(_scene->NextInstanceId());
  _components.push_back(std::move(component));
  _scene->RegisterComponent(c);
  if (_activeInHierarchy) ActivateComponent(c);
  return c;
}

bool GameObject::ParentActive() const {
  Transform* parent = _transform.Parent();
  return parent == nullptr || parent->GetGameObject()._activeInHierarchy;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActivation();
}

void GameObject::SetConstructing(bool constructing) {
  _constructing = constructing;
  RefreshActivation();
}

void GameObject::OnParentChanged() {
  _scene->NoteParentChanged();
  RefreshActivation();
}

void GameObject::RefreshActivation() {
  if (_dead) return;
  bool now = _activeSelf && !_constructing && ParentActive();
  // Under an inactive parent, SetActive(true) only records the flag: the result stays false and no
  // hook runs until the parent activates.
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  // Components by index: hooks may add components to this object.
  for (size_t i = 0; i < _components.size(); ++i) {
    Component& c = *_components[i];
    if (c._dead) continue;
    if (now) {
      ActivateComponent(c);
    } else {
      DeactivateComponent(c);
    }
    if (_activeInHierarchy != now) return;  // a hook changed our state again; that call finished the job
  }
  // Children by copy: hooks may re-parent.
  std::vector<Transform*> children = _transform.Children();
  // A child switched off by its own flag computes false again and returns, leaving its subtree
  // untouched.
  for (Transform* child : children) child->GetGameObject().RefreshActivation();
}

void GameObject::ActivateComponent(Component& c) {
  if (c._dead || c._destroyPending) return;
  if (!c._awake) {
    c._awake = true;
    c.Awake();
    // Awake may have switched the object off; OnEnable then waits for the next activation, which
    // skips Awake.
    if (!_activeInHierarchy || c._dead) return;
  }
  if (c._enabled && !c._live) {
    c._live = true;
    c.OnEnable();
  }
  if (c._live && !c._started) _scene->QueueStart(c);
}

void GameObject::DeactivateComponent(Component& c) {
  if (c._live) {
    c._live = false;
    c.OnDisable();
  }
  // Outside the check because disabling a component leaves its routines running, so one that is
  // not live may still have some.
  c.StopAllRoutines();
}

void GameObject::SetComponentEnabled(Component& c, bool enabled) {
  if (c._enabled == enabled) return;
  c._enabled = enabled;
  // While inactive or before Awake only the flag changes; ActivateComponent reads it later.
  if (!_activeInHierarchy || !c._awake) return;
  if (enabled && !c._live) {
    c._live = true;
    c.OnEnable();
    if (!c._started) _scene->QueueStart(c);
  } else if (!enabled && c._live) {
    c._live = false;
    c.OnDisable();
  }
}

}  // namespace engine
