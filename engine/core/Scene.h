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
      if (key == TypeKey<T>()) return *static_cast<T*>(service);
    }
    ServiceMissing(typeid(T).name());
  }
  template <class T>
  void ProvideService(T& service) {
    _services.emplace_back(TypeKey<T>(), &service);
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
    ForEach<T>([&out](T& c) { out.push_back(&c); });
  }
  /// Calls `visit(T&)` for each component FindAll<T> gives, in the same order, making no list.
  /// Components created during the visit are not visited.
  template <class T, class Visit>
  void ForEach(Visit&& visit) const {
    const std::vector<Component*>& all = OfType(TypeKey<T>(), &IsA<T>);
    const size_t count = all.size();
    for (size_t i = 0; i < count; ++i) {
      Component* c = all[i];
      if (!c->_dead && c->GetGameObject().ActiveInHierarchy()) visit(*static_cast<T*>(c));
    }
  }
  template <class T>
  T* FindFirst() const {
    T* first = nullptr;
    ForEach<T>([&first](T& c) {
      if (!first) first = &c;
    });
    return first;
  }

  // Frame phases, driven by the frame loop.
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroyed();
  /// Destroys everything now (engine shutdown): OnDisable and OnDestroy run for every component.
  void DestroyAllNow();

  /// Counts the changes to which components exist (added, destroyed) and to objects' parents: a
  /// look-up of components along the hierarchy stays true while this stays the same.
  uint64_t StructureVersion() const { return _structureVersion; }

  // Used by GameObject.
  void RegisterComponent(Component& component);
  void NoteParentChanged() { ++_structureVersion; }
  int32_t NextInstanceId() { return _nextInstanceId++; }
  void QueueStart(Component& component);

 private:
  /// Components of the types that are T or derive from it, cached by type: FindAll runs every
  /// frame for cameras, layouts and pointers, and testing each type's components with dynamic_cast
  /// each time was a good part of the frame.
  struct TypeCache {
    std::vector<const std::vector<Component*>*> buckets;  // into _byType, whose nodes stay put
    uint64_t bucketsVersion = 0;                          // _bucketsVersion when `buckets` was found
    std::vector<Component*> merged;                       // the buckets' components in creation order
    uint64_t mergedCompactions = 0;                       // _compactions when `merged` was made
    size_t mergedCount = 0;                               // the buckets' sizes added up then
  };
  template <class T>
  static bool IsA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  /// Every component of a type that `isA` accepts, in creation order, destroyed ones included until
  /// the compaction that frees them. Kept current: a type's bucket added or removed finds the
  /// matching buckets again; a component added or a compaction makes the merged list again before
  /// it is read, so it never holds a freed component.
  const std::vector<Component*>& OfType(const void* key, bool (*isA)(const Component&)) const;
  GameObject& NewObject(std::string name, Transform* parent, bool constructing);
  void RunPhase(std::vector<Component*>& list, void (Component::*hook)());
  void DestroySubtree(GameObject& root);
  void DestroyLoneComponent(Component& c);
  void Compact();
  [[noreturn]] static void ServiceMissing(const char* type);
  /// One address a type, the same in every file: a service's or a searched component's type is
  /// told apart by it rather than by its type information, which the page's C++ library compares by
  /// address and gives a pointer to an incomplete class once in each file.
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }

  Engine* _engine;
  std::vector<std::pair<const void*, void*>> _services;  // by TypeKey: a few, found by a short scan
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Component*> _updateList, _lateUpdateList, _fixedUpdateList, _pendingStart;
  std::vector<Component*> _startBatch;  // RunPendingStarts' storage, kept between frames
  std::unordered_map<std::type_index, std::vector<Component*>> _byType;
  mutable std::unordered_map<const void*, TypeCache> _typeCaches;  // by TypeKey
  // Counts the types added to and removed from _byType.
  uint64_t _bucketsVersion = 1;
  uint64_t _compactions = 0;
  uint64_t _structureVersion = 1;
  std::vector<GameObject*> _destroyQueue;
  std::vector<Component*> _componentDestroyQueue;
  uint64_t _nextOrder = 1;
  int32_t _nextInstanceId = 1;
  bool _needsCompaction = false;
};

}  // namespace engine
