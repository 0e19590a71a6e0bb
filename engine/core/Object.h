#pragma once
/// Base of everything that lives in the scene: game objects and components.
/// Each object gets a non-zero serial identity number from its scene when it joins it (a game
/// object when created, a component when added), counted per scene so that ids do not depend on
/// what ran before, and a small "life" record shared with every handle to it, so a handle can tell
/// that its target has been destroyed while still reporting the id it referred to.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// Shared between an object and its handles. Outlives the object.
struct ObjectLife {
  int32_t id = 0;
  bool alive = true;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Serial number, unique among the objects of one scene, never 0 once in a scene.
  int32_t InstanceId() const { return _life->id; }
  bool Alive() const { return _life->alive; }
  const std::shared_ptr<ObjectLife>& Life() const { return _life; }

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

 protected:
  void SetInstanceId(int32_t id) { _life->id = id; }
  /// Called once when the object is destroyed; handles read "not alive" from then on.
  void MarkDestroyed() { _life->alive = false; }

 private:
  std::shared_ptr<ObjectLife> _life;
  std::string _name;
};

}  // namespace engine
