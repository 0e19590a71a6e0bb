#include "engine/assets/Template.h"

namespace engine {

const std::vector<TemplateComponent>& Template::RootComponents() const {
  return _root.instanceOf ? _root.instanceOf->RootComponents() : _root.components;
}

std::vector<const ComponentType*> Template::RootComponentTypes() const {
  std::vector<const ComponentType*> types;
  for (const TemplateComponent& c : RootComponents()) types.push_back(c.type);
  return types;
}

}  // namespace engine
