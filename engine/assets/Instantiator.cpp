/*
 * Turns a template's node tree into scene objects in two passes. BuildNode creates objects and
 * components depth first, noting each component with its description and each id with its object.
 * BuildTree then runs each noted component's Reflect over its JSON, with CreatedObjects answering
 * the references from those ids. A node that instances another template goes back through
 * BuildTree, so that inner tree is filled before the outer one. Instantiate ends the root's
 * constructing state last, after all the fields have been read.
 */
#include "engine/assets/Instantiator.h"

#include <map>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/MethodFinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

using nlohmann::json;

namespace {

/// Hands out the objects just created. Every reference was checked when the template loaded, so
/// a failure here means the template changed under us; it is reported, never dereferenced.
class CreatedObjects final : public ReferenceResolver {
 public:
  CreatedObjects(const Template& t, const std::map<std::string, GameObject*>& ids) : _template(t), _ids(ids) {}

  std::string ResolveObject(const json& value, RefSlot& slot) override {
    GameObject* target = Find(value.value("ref", std::string()));
    if (!target) return "dangling reference";
    const ComponentType* named = nullptr;
    // Without a "component" key `named` stays null, and the slot takes the object's first
    // component that fits.
    if (value.contains("component"))
      named = ComponentRegistry::Instance().FindComponent(value["component"].get<std::string>());
    return slot.AssignFrom(*target, named) ? std::string() : "the referenced object has no fitting component";
  }
  // The resolved maps are keyed by the address of the JSON value, so `value` must be the very node
  // inside the template's document; an equal copy would not be found.
  std::string ResolveTemplate(const json& value, TemplateSlot& slot) override {
    if (auto it = _template.resolvedTemplates.find(&value); it != _template.resolvedTemplates.end()) {
      slot.Assign(it->second);
      return {};
    }
    // Back references are held weakly, so the lock can fail once the named template is gone.
    auto back = _template.resolvedBackReferences.find(&value);
    if (back == _template.resolvedBackReferences.end()) return "template reference was not resolved at load";
    std::shared_ptr<const Template> named = back->second.lock();
    if (!named) return "the template it names was unloaded";
    slot.Assign(named);
    return {};
  }
  std::string ResolveAsset(const json& value, AssetSlot& slot) override {
    auto it = _template.resolvedAssets.find(&value);
    if (it == _template.resolvedAssets.end()) return "asset reference was not resolved at load";
    slot.Assign(it->second);
    return {};
  }
  std::string ResolveListener(const json& value, Event& event) override {
    const json& target = value["target"];
    GameObject* object = Find(target.value("ref", std::string()));
    if (!object) return "dangling reference";
    std::string typeName = target.value("component", std::string());
    std::string method = value.value("method", std::string());
    for (auto& c : object->Components()) {
      const ComponentType* type = ComponentRegistry::Instance().FindByTypeInfo(typeid(*c));
      // With no component named, the first one that declares the method wins; an unregistered type
      // is passed over only when a name was asked for.
      if (!typeName.empty() && (!type || type->name != typeName)) continue;
      MethodFinder finder(method);
      c->Reflect(finder);
      if (!finder.Found()) continue;
      // The listener may outlive its target: it checks the handle before every call.
      Ref<Component> owner(c.get());
      event.AddPersistentListener([owner, fn = std::move(finder.Found())] {
        if (owner.Alive()) fn();
      });
      return {};
    }
    return "no component with method '" + method + "'";
  }

 private:
  GameObject* Find(const std::string& id) const {
    auto it = _ids.find(id);
    return it == _ids.end() ? nullptr : it->second;
  }
  // Both are borrowed, so the template and the id map must outlive the resolver.
  const Template& _template;
  const std::map<std::string, GameObject*>& _ids;
};

// A component waiting for its fields; `description` points into the template, which must stay
// alive until the second pass ends.
struct Built {
  GameObject* object;
  const TemplateComponent* description;
  Component* component;
};

GameObject& BuildTree(Scene& scene, const Template& t, Transform* parent, bool top,
                      std::map<std::string, GameObject*>* idsOut = nullptr);

GameObject& BuildNode(Scene& scene, const TemplateNode& node, Transform* parent, bool top,
                      std::map<std::string, GameObject*>& ids, std::vector<Built>& built) {
  GameObject* object;
  if (node.instanceOf) {
    // The inner template gets its own id map. If this node has id "a" and the inner root has id
    // "b", both name the same object, but "b" cannot be found from the outer template.
    object = &BuildTree(scene, *node.instanceOf, parent, top);
    // Only what the node states overrides the instance; the rest keeps the inner template's
    // values.
    if (node.hasName) object->SetName(node.name);
    if (node.hasLayer) object->SetLayer(node.layer);
    if (!node.tag.empty()) object->SetTag(node.tag);
    if (node.hasActive) object->SetActive(node.active);
    if (node.hasTransform) {
      Transform& tr = object->GetTransform();
      tr.SetLocalPosition(node.position);
      tr.SetLocalRotation(node.rotation);
      tr.SetLocalScale(node.scale);
    }
  } else {
    // Only the topmost object is created under construction. `top` is passed on through instances,
    // so a root that is itself an instance still gets this at its innermost level.
    object = top ? &scene.CreateObjectUnderConstruction(node.name, parent) : &scene.CreateObject(node.name, parent);
    object->SetLayer(node.layer);
    object->SetTag(node.tag);
    object->SetActive(node.active);
    Transform& tr = object->GetTransform();
    tr.SetLocalPosition(node.position);
    tr.SetLocalRotation(node.rotation);
    tr.SetLocalScale(node.scale);
    for (const TemplateComponent& c : node.components) {
      Component& component = object->AttachComponent(c.type->create(), c.type->hooks);
      if (!c.enabled) component.SetEnabled(false);  // the object is not awake yet: only the flag changes
      built.push_back(Built{object, &c, &component});
    }
    for (const TemplateNode& child : node.children) {
      BuildNode(scene, child, &object->GetTransform(), false, ids, built);
    }
  }
  // Recorded after the children, so on a duplicate id an ancestor replaces its descendant.
  if (!node.id.empty()) ids[node.id] = object;
  return *object;
}

GameObject& BuildTree(Scene& scene, const Template& t, Transform* parent, bool top,
                      std::map<std::string, GameObject*>* idsOut) {
  std::map<std::string, GameObject*> ids;
  std::vector<Built> built;
  GameObject& root = BuildNode(scene, t.Root(), parent, top, ids, built);
  CreatedObjects resolver(t, ids);
  // Filling waits until the whole tree exists, because a field may refer to a node created later.
  for (const Built& b : built) {
    if (!b.description->fields) continue;
    JsonFieldReader reader(*b.description->fields, t.Path(), b.description->jsonPath, resolver,
                           b.description->type->name);
    b.component->Reflect(reader);
    // A failed read is logged and the loop goes on, so the object stays in the scene.
    if (!reader.Ok()) Log::Error("Instantiate: " + reader.Error().ToString());
  }
  if (idsOut) *idsOut = ids;
  return root;
}

}  // namespace

GameObject& Instantiate(Scene& scene, const Template& source, Transform* parent,
                        std::map<std::string, GameObject*>* ids) {
  GameObject& root = BuildTree(scene, source, parent, true, ids);
  root.SetConstructing(false);
  return root;
}

}  // namespace engine
