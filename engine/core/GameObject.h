#pragma once
/// A scene object: a name, an active flag, a layer, a transform and a list of components.
/// Objects are created and destroyed through the Scene; destruction is deferred to the end of
/// the frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }
  Scene& GetScene() const { return *_scene; }
  Engine& GetEngine() const;

  /// Adds a component. On an object active in the hierarchy its Awake and OnEnable run at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    AttachComponent(std::move(component), HooksOf<T>());
    return result;
  }
  /// Type-erased form used by the template loader; `hooks` says which phases the type overrides.
  Component& AttachComponent(std::unique_ptr<Component> component, uint8_t hooks);

  template <class T>
  T* GetComponent() const {
    for (auto& c : _components) {
      if (c->_dead) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components) {
      if (c->_dead) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// This object's component of type T, else the first in its descendants (depth first).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || _activeInHierarchy) {
      if (T* t = GetComponent<T>()) return t;
    }
    for (Transform* child : _transform.Children()) {
      if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  bool ActiveSelf() const { return _activeSelf; }
  /// Active itself and every ancestor active (and not still being built from a template).
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }
  std::string LayerName() const;
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }

  /// True between Destroy and the end of the frame.
  bool DestroyPending() const { return _destroyPending; }

  // Engine internals.
  void OnParentChanged();
  /// While constructing, the object counts as inactive: the template loader builds a whole tree,
  /// wires its references, then ends construction so that Awake runs with everything in place.
  void SetConstructing(bool constructing);

 private:
  friend class Scene;
  void RefreshActivation();
  bool ParentActive() const;
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void SetComponentEnabled(Component& c, bool enabled);
  friend class Component;

  Scene* _scene;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  std::string _tag;
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _constructing = false;
  bool _destroyPending = false;
  bool _dead = false;
  bool _keptAcrossLoads = false;
};

}  // namespace engine
