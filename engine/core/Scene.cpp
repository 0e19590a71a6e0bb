/*
 * Owns the game objects, files their components for searches and frame phases, and takes both
 * apart again at the flush. Registering a component gives it a rising order number and puts it in
 * the phase lists its hooks ask for and in a bucket for its exact type, which the type searches
 * read. Destroying only marks and queues; FlushDestroyed later runs the callbacks and sets
 * `_dead`, and Compact drops the dead pointers from the lists before freeing memory. Until then
 * the lists may hold dead entries, so code that walks them checks `_dead`.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {

Scene::Scene(Engine& engine) : _engine(&engine) {}

void Scene::ServiceMissing(const char* type) {
  // Kept past the call: a test's assert handler may throw and read the message while unwinding.
  static thread_local std::string message;
  message = std::string("the engine provides no service of type ") + type;
  AssertFailed("Service<T>() of a provided type", message.c_str(), __FILE__, __LINE__);
}

// Runs in the destructor's body, while the lists and queues that the destroy callbacks may reach
// still exist.
Scene::~Scene() { DestroyAllNow(); }

GameObject& Scene::NewObject(std::string name, Transform* parent, bool constructing) {
  _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *_objects.back();
  // Set, like the parent, before RefreshActivation, so that both are in place when it runs.
  object._constructing = constructing;
  if (parent) object.GetTransform().SetParent(parent, false);
  object.RefreshActivation();
  return object;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, false);
}

GameObject& Scene::CreateObjectUnderConstruction(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, true);
}

void Scene::Destroy(GameObject& object) {
  // A repeated call is ignored, so an object is queued once. DestroySubtree sets the same flag on
  // descendants, which makes calls for them from its callbacks do nothing.
  if (object._destroyPending || object._dead) return;
  object._destroyPending = true;
  _destroyQueue.push_back(&object);
}

void Scene::Destroy(Component& component) {
  if (component._destroyPending || component._dead) return;
  component._destroyPending = true;
  _componentDestroyQueue.push_back(&component);
}

void Scene::KeepAcrossLoads(GameObject& object) {
  // UnloadAllButKept reads the flag on roots only, so marking a child keeps its whole tree.
  Transform* root = &object.GetTransform();
  while (root->Parent()) root = root->Parent();
  root->GetGameObject()._keptAcrossLoads = true;
}

void Scene::UnloadAllButKept() {
  for (GameObject* root : Roots()) {
    if (!root->_keptAcrossLoads) Destroy(*root);
  }
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> roots;
  for (auto& o : _objects) {
    if (!o->_dead && o->GetTransform().Parent() == nullptr) roots.push_back(o.get());
  }
  return roots;
}

GameObject* Scene::Find(const std::string& name) const {
  for (auto& o : _objects) {
    if (!o->_dead && o->Name() == name) return o.get();
  }
  return nullptr;
}

void Scene::RegisterComponent(Component& component) {
  component._order = _nextOrder++;
  ++_structureVersion;
  if (component._hooks & kHookUpdate) _updateList.push_back(&component);
  if (component._hooks & kHookLateUpdate) _lateUpdateList.push_back(&component);
  if (component._hooks & kHookFixedUpdate) _fixedUpdateList.push_back(&component);
  // `typeid` on the reference gives the dynamic type, so each bucket holds one exact class. Only a
  // new bucket raises the version; a longer one is noticed by its size.
  auto [bucket, added] = _byType.try_emplace(std::type_index(typeid(component)));
  bucket->second.push_back(&component);
  if (added) ++_bucketsVersion;
}

const std::vector<Component*>& Scene::OfType(const void* key, bool (*isA)(const Component&)) const {
  TypeCache& cache = _typeCaches[key];
  // A new cache has version 0 and the scene starts at 1, so the first search for a type always
  // fills it.
  if (cache.bucketsVersion != _bucketsVersion) {
    cache.buckets.clear();
    for (auto& [type, bucket] : _byType) {
      // All components in a bucket share one class, so testing the first answers for the rest.
      if (!bucket.empty() && isA(*bucket.front())) cache.buckets.push_back(&bucket);
    }
    cache.bucketsVersion = _bucketsVersion;
    // A count no real total reaches, so the merged list is rebuilt for the new set of buckets.
    cache.mergedCount = static_cast<size_t>(-1);
  }
  // A single bucket is already in creation order and is returned without a copy. It is the live
  // list, so it can grow while a caller walks it.
  if (cache.buckets.size() == 1) return *cache.buckets.front();
  // Buckets only grow between compactions, so the same count since the last one means the same
  // components.
  size_t count = 0;
  for (const std::vector<Component*>* bucket : cache.buckets) count += bucket->size();
  // With buckets of 3 and 2 the count is 5; one more component makes it 6 and forces a merge. If a
  // compaction removes one and another is added, the count is 5 again, but `_compactions` differs.
  if (cache.mergedCompactions != _compactions || cache.mergedCount != count) {
    cache.merged.clear();
    for (const std::vector<Component*>* bucket : cache.buckets) {
      cache.merged.insert(cache.merged.end(), bucket->begin(), bucket->end());
    }
    // Buckets are appended one after another: orders 1, 4 and then 2, 3 need sorting into 1, 2, 3,
    // 4.
    std::sort(cache.merged.begin(), cache.merged.end(),
              [](const Component* a, const Component* b) { return a->_order < b->_order; });
    cache.mergedCompactions = _compactions;
    cache.mergedCount = count;
  }
  return cache.merged;
}

void Scene::QueueStart(Component& component) {
  if (component._startQueued || component._started) return;
  component._startQueued = true;
  _pendingStart.push_back(&component);
}

void Scene::RunPendingStarts() {
  // Starts may instantiate objects whose components need starting too; run until none are left.
  // A chain deeper than this is a runaway (an object that creates itself on start).
  constexpr int kMaxRounds = 64;
  // The batch and the queue swap storage, so that objects shown in turn (effects) allocate nothing.
  for (int round = 0; round < kMaxRounds && !_pendingStart.empty(); ++round) {
    _startBatch.clear();
    _startBatch.swap(_pendingStart);
    // Cleared for the whole batch before any Start runs, so a component skipped below can be
    // queued again, even by a Start in this batch.
    for (Component* c : _startBatch) c->_startQueued = false;
    for (Component* c : _startBatch) {
      if (c->_dead || c->_started || !c->_live) continue;  // re-queued when it becomes live
      // Set before the call, so a QueueStart from inside Start does nothing for this component.
      c->_started = true;
      c->Start();
    }
  }
  // Compact does not sweep this list, so no pointer may stay in it until components are freed.
  _startBatch.clear();
  if (!_pendingStart.empty()) Log::Error("Scene: start callbacks keep creating new objects; stopped after 64 rounds");
}

void Scene::RunPhase(std::vector<Component*>& list, void (Component::*hook)()) {
  // By index and up to the size at the start: components created during the phase wait for
  // their start next frame, and a push_back may reallocate the list.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    // Something merely queued for destruction still gets its hook, because `_dead` is set only at
    // the flush.
    if (c->_dead || !c->_live || !c->_started) continue;
    (c->*hook)();
  }
}

void Scene::RunFixedUpdate() { RunPhase(_fixedUpdateList, &Component::FixedUpdate); }
void Scene::RunUpdate() { RunPhase(_updateList, &Component::Update); }
void Scene::RunLateUpdate() { RunPhase(_lateUpdateList, &Component::LateUpdate); }

void Scene::DestroySubtree(GameObject& root) {
  // An ancestor or an earlier queue entry may already have taken this object along.
  if (root._dead) return;
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->_dead) continue;
    subtree.push_back(o);
    auto& children = o->GetTransform().Children();
    // Pushed in reverse so the first child is popped first: a root with children A and B, where A
    // has A1, gives root, A, A1, B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
  }
  // Three separate passes: the whole subtree is deactivated, then told, then marked dead, so a
  // callback never finds part of the subtree already dead.
  for (GameObject* o : subtree) {
    o->_destroyPending = true;
    for (size_t i = 0; i < o->_components.size(); ++i) o->DeactivateComponent(*o->_components[i]);
    o->_activeInHierarchy = false;
  }
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->_components.size(); ++i) {
      Component& c = *o->_components[i];
      // A component that never woke gets no OnDestroy.
      if (c._awake && !c._dead) c.OnDestroy();
    }
  }
  for (GameObject* o : subtree) {
    for (auto& c : o->_components) {
      c->_dead = true;
      c->MarkDestroyed();
    }
    o->_dead = true;
    ++_structureVersion;
    o->MarkDestroyed();
  }
  // Detach the subtree from a surviving parent. Inside the subtree the links no longer matter.
  Transform& t = root.GetTransform();
  if (Transform* parent = t.Parent()) {
    auto& siblings = const_cast<std::vector<Transform*>&>(parent->Children());
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
  }
  _needsCompaction = true;
}

void Scene::DestroyLoneComponent(Component& c) {
  if (c._dead) return;
  c._gameObject->DeactivateComponent(c);
  if (c._awake) c.OnDestroy();
  c._dead = true;
  c.MarkDestroyed();
  ++_structureVersion;
  _needsCompaction = true;
}

void Scene::FlushDestroyed() {
  // Callbacks may queue further destruction, so this repeats until both queues are empty.
  while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
    std::vector<Component*> components;
    // Swapped out, so that a callback's Destroy adds to the member queue and not to the list being
    // walked.
    components.swap(_componentDestroyQueue);
    for (Component* c : components) DestroyLoneComponent(*c);
    std::vector<GameObject*> objects;
    objects.swap(_destroyQueue);
    for (GameObject* o : objects) DestroySubtree(*o);
  }
  // Freeing waits until the queues are empty, so a queued pointer to something already dead can
  // still be read.
  if (_needsCompaction) Compact();
}

void Scene::Compact() {
  _needsCompaction = false;
  auto dead = [](Component* c) { return c->_dead; };
  std::erase_if(_updateList, dead);
  std::erase_if(_lateUpdateList, dead);
  std::erase_if(_fixedUpdateList, dead);
  std::erase_if(_pendingStart, dead);
  // Makes OfType rebuild its merged lists, which may still point at components freed below.
  ++_compactions;
  for (auto it = _byType.begin(); it != _byType.end();) {
    std::erase_if(it->second, dead);
    if (it->second.empty()) {
      it = _byType.erase(it);
      // Caches hold pointers to buckets, so losing one must make them look up their buckets again.
      ++_bucketsVersion;
    } else {
      ++it;
    }
  }
  // Free memory only now that no list points at it any more.
  for (auto& o : _objects) {
    // Takes lone dead components off surviving objects; a dead object's components go with it in
    // the next step.
    if (!o->_dead) std::erase_if(o->_components, [](const std::unique_ptr<Component>& c) { return c->_dead; });
  }
  std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return o->_dead; });
}

void Scene::DestroyAllNow() {
  for (GameObject* root : Roots()) Destroy(*root);
  FlushDestroyed();
}

}  // namespace engine
