#pragma once
// Slot members that need the complete GameObject and registry types.

#include <typeinfo>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine::field_detail {

template <class T>
bool RefSlotFor<T>::Accepts(const ComponentType& type) const {
  if constexpr (std::is_same_v<T, GameObject>) {
    return false;
  } else {
    return type.IsA<T>();
  }
}

template <class T>
bool RefSlotFor<T>::AssignFrom(GameObject& target, const ComponentType* named) {
  if constexpr (std::is_same_v<T, GameObject>) {
    _ref = Ref<GameObject>(&target);
    return true;
  } else {
    for (auto& c : target.Components()) {
      if (named && typeid(*c) != typeid(named->Prototype())) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) {
        _ref = Ref<T>(t);
        return true;
      }
    }
    return false;
  }
}

template <class T>
std::string RefSlotFor<T>::ExpectedName() const {
  if constexpr (std::is_same_v<T, GameObject>) {
    return "an object";
  } else {
    return "a component of type " + TypeDisplayName(typeid(T));
  }
}

template <class T>
bool TemplateSlotFor<T>::Accepts(const Template& t) const {
  if constexpr (std::is_same_v<T, GameObject>) {
    return true;
  } else {
    for (const ComponentType* type : t.RootComponentTypes()) {
      if (type->IsA<T>()) return true;
    }
    return false;
  }
}

template <class T>
std::string TemplateSlotFor<T>::ExpectedName() const {
  if constexpr (std::is_same_v<T, GameObject>) {
    return "a template";
  } else {
    return "a template whose root carries " + TypeDisplayName(typeid(T));
  }
}

}  // namespace engine::field_detail
