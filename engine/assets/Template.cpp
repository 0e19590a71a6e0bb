/*
 * Answers questions about a loaded template straight from its JSON and node tree, without
 * instantiating it.
 */
#include "engine/assets/Template.h"

#include <nlohmann/json.hpp>

namespace engine {

std::optional<int64_t> TemplateComponent::IntegerField(const std::string& name) const {
  if (!fields || !fields->is_object()) return std::nullopt;
  auto it = fields->find(name);
  // Only numbers stored as integers pass: 3 is returned, while 3.0 or "3" comes back empty, just
  // like an absent field.
  if (it == fields->end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

std::optional<std::string> TemplateComponent::StringField(const std::string& name) const {
  if (!fields || !fields->is_object()) return std::nullopt;
  auto it = fields->find(name);
  if (it == fields->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

const std::vector<TemplateComponent>& Template::RootComponents() const {
  // Recurses until it reaches a template whose root is not itself an instance.
  return _root.instanceOf ? _root.instanceOf->RootComponents() : _root.components;
}

std::vector<const ComponentType*> Template::RootComponentTypes() const {
  std::vector<const ComponentType*> types;
  for (const TemplateComponent& c : RootComponents()) types.push_back(c.type);
  return types;
}

}  // namespace engine
