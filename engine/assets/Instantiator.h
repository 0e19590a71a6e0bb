#pragma once
/// Creates the objects of a loaded template under a parent.
///
/// The whole tree is built first, every field is filled and every reference wired; then the tree
/// is activated, so each component's Awake (and OnEnable) runs before this returns, with all
/// references in place. Start runs later, before the objects' first frame.
/// Local poses are those of the template, relative to `parent`.

#include <map>
#include <string>

#include "engine/assets/Template.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

/// `ids`, when given, receives the objects of the template's own "id"s (authoring tools use it).
GameObject& Instantiate(Scene& scene, const Template& source, Transform* parent = nullptr,
                        std::map<std::string, GameObject*>* ids = nullptr);

}  // namespace engine
