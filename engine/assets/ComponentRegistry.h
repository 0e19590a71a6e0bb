#pragma once
/// The component types that templates can name. A type registers itself once, in its source file:
///
///   ENGINE_REGISTER_COMPONENT(BoxCollider)              // registered as "BoxCollider"
///   ENGINE_REGISTER_COMPONENT_AS(Demo::Tower, "Tower")
///
/// and declares its fields in its Reflect override, next to the fields themselves.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"

namespace engine {

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  uint8_t hooks = 0;
  /// A default instance, used to check what a template may refer to without instantiating it.
  Component& Prototype() const;
  template <class T>
  bool IsA() const {
    return dynamic_cast<const T*>(&Prototype()) != nullptr;
  }

 private:
  mutable std::unique_ptr<Component> _prototype;
};

struct AssetType {
  std::string name;
  std::function<std::shared_ptr<Asset>()> create;
};

/// The registered name of a component type, else its demangled C++ name.
std::string TypeDisplayName(const std::type_info& type);

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  template <class T>
  bool Register(std::string name) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->create = [] { return std::make_unique<T>(); };
    type->hooks = HooksOf<T>();
    _components[std::move(name)] = std::move(type);
    return true;
  }
  template <class T>
  bool RegisterAsset(std::string name) {
    _assets[name] = AssetType{name, [] { return std::make_shared<T>(); }};
    return true;
  }

  const ComponentType* FindComponent(std::string_view name) const;
  const AssetType* FindAsset(std::string_view name) const;
  std::vector<std::string> ComponentNames() const;
  /// The registered name of the type with this exact C++ type, or null.
  const ComponentType* FindByTypeInfo(const std::type_info& type) const;

 private:
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> _components;
  std::map<std::string, AssetType, std::less<>> _assets;
};

}  // namespace engine

#define ENGINE_REGISTRY_CONCAT_(a, b) a##b
#define ENGINE_REGISTRY_CONCAT(a, b) ENGINE_REGISTRY_CONCAT_(a, b)
#define ENGINE_REGISTER_COMPONENT_AS(Type, Name)                                                  \
  static const bool ENGINE_REGISTRY_CONCAT(kComponentRegistered_, __COUNTER__) [[maybe_unused]] = \
      ::engine::ComponentRegistry::Instance().Register<Type>(Name);
#define ENGINE_REGISTER_COMPONENT(Type) ENGINE_REGISTER_COMPONENT_AS(Type, #Type)
#define ENGINE_REGISTER_ASSET_AS(Type, Name)                                                  \
  static const bool ENGINE_REGISTRY_CONCAT(kAssetRegistered_, __COUNTER__) [[maybe_unused]] = \
      ::engine::ComponentRegistry::Instance().RegisterAsset<Type>(Name);
#define ENGINE_REGISTER_ASSET(Type) ENGINE_REGISTER_ASSET_AS(Type, #Type)
