#pragma once
/// A loaded and checked template: a tree of object descriptions with their components' fields,
/// ready to be instantiated any number of times. See TemplateLoader.h for the file format.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine {

class Asset;
struct ComponentType;
class Template;

struct TemplateComponent {
  const ComponentType* type = nullptr;
  bool enabled = true;
  const nlohmann::json* fields = nullptr;  // points into the template's document; may be null
  std::string jsonPath;                    // of the fields object, for messages

  /// A whole-number field as written in the file (checked when the template loaded), without
  /// making an instance; empty when the component does not set it.
  std::optional<int64_t> IntegerField(const std::string& name) const;
  /// A text field as written in the file, the same way.
  std::optional<std::string> StringField(const std::string& name) const;
};

struct TemplateNode {
  std::string id;  // for references inside the file; may be empty
  std::string name;
  bool active = true;
  int layer = 0;
  std::string tag;
  Vec3 position{0.0f};
  Quat rotation = IdentityQuat();
  Vec3 scale{1.0f};
  /// Set when this node is an instance of another template (its root); the fields above then
  /// override the other template's root, and `components` / `children` are empty.
  std::shared_ptr<const Template> instanceOf;
  bool hasName = false, hasActive = false, hasLayer = false, hasTransform = false;
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;
};

class Template {
 public:
  Template(std::string path, std::shared_ptr<const nlohmann::json> document)
      : _path(std::move(path)), _document(std::move(document)) {}

  const std::string& Path() const { return _path; }
  const TemplateNode& Root() const { return _root; }
  TemplateNode& MutableRoot() { return _root; }
  /// The components on the root (of the other template when the root is an instance).
  const std::vector<TemplateComponent>& RootComponents() const;
  /// Their types.
  std::vector<const ComponentType*> RootComponentTypes() const;

  /// How many scene objects one instantiation makes, instances of other templates included.
  size_t ObjectCount() const { return _objectCount; }
  void SetObjectCount(size_t count) { _objectCount = count; }

  // Filled by the loader: what each "template" / "asset" value of the document resolved to, so
  // that instantiation needs no further loading.
  std::map<const nlohmann::json*, std::shared_ptr<const Template>> resolvedTemplates;
  /// The same for values naming a template whose loading led to this one (itself, a stage that
  /// upgrades back to an earlier one): held weakly, so templates that name each other in a circle
  /// do not keep each other alive once their database lets them go.
  std::map<const nlohmann::json*, std::weak_ptr<const Template>> resolvedBackReferences;
  std::map<const nlohmann::json*, std::shared_ptr<Asset>> resolvedAssets;

 private:
  std::string _path;
  std::shared_ptr<const nlohmann::json> _document;
  TemplateNode _root;
  size_t _objectCount = 1;
};

/// A field that refers to a template whose root carries a T (or any template for GameObject).
template <class T>
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::shared_ptr<const Template> t) : _template(std::move(t)) {}
  const Template* Get() const { return _template.get(); }
  explicit operator bool() const { return _template != nullptr; }
  const std::shared_ptr<const Template>& Shared() const { return _template; }

 private:
  std::shared_ptr<const Template> _template;
};

}  // namespace engine
