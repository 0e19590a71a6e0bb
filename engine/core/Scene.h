#pragma once
/// All game objects of the running game, the per-frame phase lists and deferred destruction.
///
/// Order: components of one phase are called in creation order, which keeps runs reproducible.
/// Destruction is deferred to the end of the frame (FlushDestroyed): until then the object exists
/// and its code still runs where called; then it is disabled (OnDisable), destroyed (OnDestroy),
/// children with it, and every handle to it reads "not alive".

#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& GetEngine() const { return *_engine; }

  /// The engine's service of type T (its physics, its input, ...): what a component of a folder
  /// below the engine's asks of it, reached without the engine's header. The engine provides each
  /// when it starts; asking for one it did not provide is a programming error.
  template <class T>
  T& Service() const {
    for (const auto& [key, service] : _services) {
      if (key == ServiceKey<T>()) return *static_cast<T*>(service);
    }
    ServiceMissing(typeid(T).name());
  }
  template <class T>
  void ProvideService(T& service) {
    _services.emplace_back(ServiceKey<T>(), &service);
  }

  /// Creates an active object (under `parent` when given, keeping local values at zero pose).
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  /// Creates an object that counts as inactive until SetConstructing(false) (template loading).
  GameObject& CreateObjectUnderConstruction(std::string name, Transform* parent);

  /// Schedules destruction at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);

  /// Marks a root object to survive LoadScene.
  void KeepAcrossLoads(GameObject& object);
  /// Destroys every root object not kept across loads (at the end of the frame, as Destroy).
  void UnloadAllButKept();

  std::vector<GameObject*> Roots() const;
  size_t ObjectCount() const { return _objects.size(); }
  /// First object with this name among all objects (creation order), or null.
  GameObject* Find(const std::string& name) const;

  /// Every component of type T (or derived) on an object active in the hierarchy, in creation order.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    FindAll(out);
    return out;
  }
  /// The same into `out` (cleared first), reusing its storage: for code that searches every frame.
  template <class T>
  void FindAll(std::vector<T*>& out) const {
    out.clear();
    size_t matching = 0;
    for (auto& [type, bucket] : _byType) {
      if (bucket.empty() || !dynamic_cast<T*>(bucket.front())) continue;
      ++matching;
      for (Component* c : bucket) {
        if (!c->_dead && c->GetGameObject().ActiveInHierarchy()) out.push_back(static_cast<T*>(c));
      }
    }
    if (matching > 1) SortByCreation(out);
  }
  template <class T>
  T* FindFirst() const {
    auto all = FindAll<T>();
    return all.empty() ? nullptr : all.front();
  }

  // Frame phases, driven by the frame loop.
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroyed();
  /// Destroys everything now (engine shutdown): OnDisable and OnDestroy run for every component.
  void DestroyAllNow();

  // Used by GameObject.
  void RegisterComponent(Component& component);
  int32_t NextInstanceId() { return _nextInstanceId++; }
  void QueueStart(Component& component);

 private:
  template <class T>
  static void SortByCreation(std::vector<T*>& v) {
    std::sort(v.begin(), v.end(), [](T* a, T* b) { return OrderOf(a) < OrderOf(b); });
  }
  static uint64_t OrderOf(const Component* c) { return c->_order; }
  GameObject& NewObject(std::string name, Transform* parent, bool constructing);
  void RunPhase(std::vector<Component*>& list, void (Component::*hook)());
  void DestroySubtree(GameObject& root);
  void DestroyLoneComponent(Component& c);
  void Compact();
  [[noreturn]] static void ServiceMissing(const char* type);
  /// One address a type, the same in every file: a service's type is told apart by it rather than
  /// by its type information, which the page's C++ library compares by address and gives a pointer
  /// to an incomplete class once in each file.
  template <class T>
  static const void* ServiceKey() {
    static const char key = 0;
    return &key;
  }

  Engine* _engine;
  std::vector<std::pair<const void*, void*>> _services;  // by ServiceKey: a few, found by a short scan
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Component*> _updateList, _lateUpdateList, _fixedUpdateList, _pendingStart;
  std::vector<Component*> _startBatch;  // RunPendingStarts' storage, kept between frames
  std::unordered_map<std::type_index, std::vector<Component*>> _byType;
  std::vector<GameObject*> _destroyQueue;
  std::vector<Component*> _componentDestroyQueue;
  uint64_t _nextOrder = 1;
  int32_t _nextInstanceId = 1;
  bool _needsCompaction = false;
};

}  // namespace engine
