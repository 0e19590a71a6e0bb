#include "engine/assets/Template.h"

namespace engine {

std::vector<const ComponentType*> Template::RootComponentTypes() const {
  if (_root.instanceOf) return _root.instanceOf->RootComponentTypes();
  std::vector<const ComponentType*> types;
  for (const TemplateComponent& c : _root.components) types.push_back(c.type);
  return types;
}

}  // namespace engine
