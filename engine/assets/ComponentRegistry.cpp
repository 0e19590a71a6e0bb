/*
 * Finds component and asset types by the name they registered under, and component types by exact
 * C++ type, returning null when nothing matches. Matching by C++ type and IsA both work on a
 * default instance that each ComponentType builds on first need and then keeps.
 */
#include "engine/assets/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

Component& ComponentType::Prototype() const {
  if (!_prototype) _prototype = create();
  return *_prototype;
}

ComponentRegistry& ComponentRegistry::Instance() {
  // Built on the first call, so registrations running during static initialisation find it ready
  // whichever source file starts first.
  static ComponentRegistry registry;
  return registry;
}

const ComponentType* ComponentRegistry::FindComponent(std::string_view name) const {
  auto it = _components.find(name);
  return it == _components.end() ? nullptr : it->second.get();
}

const AssetType* ComponentRegistry::FindAsset(std::string_view name) const {
  auto it = _assets.find(name);
  return it == _assets.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::ComponentNames() const {
  std::vector<std::string> names;
  for (auto& [name, type] : _components) names.push_back(name);
  return names;
}

const ComponentType* ComponentRegistry::FindByTypeInfo(const std::type_info& type) const {
  for (auto& [name, t] : _components) {
    // typeid gives the instance's dynamic type, so a class derived from a registered one does not
    // match its base.
    if (typeid(t->Prototype()) == type) return t.get();
  }
  return nullptr;
}

std::string TypeDisplayName(const std::type_info& type) {
  if (const ComponentType* t = ComponentRegistry::Instance().FindByTypeInfo(type)) return t->name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Copied before the buffer is freed; on failure the buffer is null and the raw name is used.
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

}  // namespace engine
