#pragma once
/// How a component or asset declares its fields, once, next to them:
///
///   void Tower::Reflect(engine::FieldVisitor& v) {
///     v.Field("floorHeight", floorHeight);           // int, float, bool, string, vectors, colours
///     v.Field("_floors", _floors);                   // lists, and records with their own Reflect
///     v.Field("spawnAnchor", spawnAnchor);           // Ref<GameObject> / Ref<SomeComponent>
///     v.Field("_nextFloor", _nextFloor);             // TemplateRef<Tower>
///     v.Method("AddFloor", [this] { AddFloor(); });  // for template events
///   }
///
/// The template loader reads JSON through this (and checks it), so the declaration is the only
/// list of fields there is. Enums need ENGINE_ENUM_NAMES so that files can name their values.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/EnumInfo.h"
#include "engine/assets/Template.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class AssetDatabase;
class GameObject;
class FieldVisitor;
struct ComponentType;

/// Where a reference field stores the object it refers to.
class RefSlot {
 public:
  virtual ~RefSlot() = default;
  virtual bool WantsGameObject() const = 0;
  /// Whether a component of this registered type can fill the slot.
  virtual bool Accepts(const ComponentType& type) const = 0;
  /// Fills the slot with `target` itself or its first fitting component (of type `named` when
  /// given); false when the object has none.
  virtual bool AssignFrom(GameObject& target, const ComponentType* named) = 0;
  virtual void Clear() = 0;
  virtual std::string ExpectedName() const = 0;
  /// What the slot refers to (the object or the component) while it is alive, else null.
  virtual const Object* Target() const = 0;
};

class TemplateSlot {
 public:
  virtual ~TemplateSlot() = default;
  virtual bool Accepts(const Template& t) const = 0;
  virtual void Assign(std::shared_ptr<const Template> t) = 0;
  virtual std::string ExpectedName() const = 0;
  /// The template the slot refers to, or null.
  virtual const Template* Target() const = 0;
  /// Whether the slot takes the template's path and loads it when needed (LazyTemplateRef).
  virtual bool LoadsWhenNeeded() const { return false; }
  /// Gives such a slot the path to load from `database`.
  virtual void Name(const std::string& /*path*/, AssetDatabase& /*database*/) {}
  /// The path the slot names, loaded or not ("" for none).
  virtual std::string TargetPath() const { return Target() ? Target()->Path() : std::string(); }
};

class AssetSlot {
 public:
  virtual ~AssetSlot() = default;
  virtual bool Accepts(const Asset& a) const = 0;
  virtual void Assign(std::shared_ptr<Asset> a) = 0;
  virtual std::string ExpectedName() const = 0;
  /// The asset the slot refers to, or null.
  virtual const Asset* Target() const = 0;
};

class ListAccess {
 public:
  virtual ~ListAccess() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t size) = 0;
  /// Visits element i as an unnamed field.
  virtual void VisitElement(size_t index, FieldVisitor& visitor) = 0;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsTemplateRef : std::false_type {};
template <class T>
struct IsTemplateRef<TemplateRef<T>> : std::true_type {};
/// LazyTemplateRef.h specialises it, with the slot type that reads one.
template <class T>
struct IsLazyTemplateRef : std::false_type {};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) {
  t.Reflect(v);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  /// Declares one field. A null name means "the value itself" (list elements).
  template <class T>
  void Field(const char* name, T& value);

  /// Declares an operation that template events may call by name.
  virtual void Method(const char* /*name*/, std::function<void()> /*fn*/) {}

 protected:
  virtual void Value(const char* name, bool& v) = 0;
  virtual void Value(const char* name, int32_t& v) = 0;
  virtual void Value(const char* name, float& v) = 0;
  virtual void Value(const char* name, std::string& v) = 0;
  virtual void Value(const char* name, Vec2& v) = 0;
  virtual void Value(const char* name, Vec3& v) = 0;
  virtual void Value(const char* name, Vec4& v) = 0;
  virtual void Value(const char* name, Quat& v) = 0;
  virtual void Value(const char* name, Color& v) = 0;
  virtual void EnumValue(const char* name, int32_t& v, std::span<const EnumEntry> entries) = 0;
  virtual void Reference(const char* name, RefSlot& slot) = 0;
  virtual void TemplateReference(const char* name, TemplateSlot& slot) = 0;
  virtual void AssetReference(const char* name, AssetSlot& slot) = 0;
  virtual void EventValue(const char* name, Event& event) = 0;
  virtual void List(const char* name, ListAccess& list) = 0;
  /// Enters a record; false when the record is absent (it keeps its values) or malformed.
  virtual bool BeginStruct(const char* name) = 0;
  virtual void EndStruct() = 0;
};

namespace field_detail {

template <class T>
class RefSlotFor final : public RefSlot {
 public:
  explicit RefSlotFor(Ref<T>& ref) : _ref(ref) {}
  bool WantsGameObject() const override { return std::is_same_v<T, GameObject>; }
  bool Accepts(const ComponentType& type) const override;
  bool AssignFrom(GameObject& target, const ComponentType* named) override;
  void Clear() override { _ref.Reset(); }
  std::string ExpectedName() const override;
  const Object* Target() const override { return _ref.Get(); }

 private:
  Ref<T>& _ref;
};

template <class T>
class TemplateSlotFor final : public TemplateSlot {
 public:
  explicit TemplateSlotFor(TemplateRef<T>& ref) : _ref(ref) {}
  bool Accepts(const Template& t) const override;
  void Assign(std::shared_ptr<const Template> t) override { _ref = TemplateRef<T>(std::move(t)); }
  std::string ExpectedName() const override;
  const Template* Target() const override { return _ref.Get(); }

 private:
  TemplateRef<T>& _ref;
};

template <class T>
class AssetSlotFor final : public AssetSlot {
 public:
  explicit AssetSlotFor(AssetRef<T>& ref) : _ref(ref) {}
  bool Accepts(const Asset& a) const override { return dynamic_cast<const T*>(&a) != nullptr; }
  void Assign(std::shared_ptr<Asset> a) override { _ref = AssetRef<T>(std::dynamic_pointer_cast<T>(std::move(a))); }
  std::string ExpectedName() const override { return "a configuration asset of the right type"; }
  const Asset* Target() const override { return _ref.Get(); }

 private:
  AssetRef<T>& _ref;
};

template <class T>
class ListFor final : public ListAccess {
 public:
  static_assert(!std::is_same_v<T, bool>, "use std::vector<char> or a record for lists of flags");
  explicit ListFor(std::vector<T>& list) : _list(list) {}
  size_t Size() const override { return _list.size(); }
  void Resize(size_t size) override { _list.resize(size); }
  void VisitElement(size_t index, FieldVisitor& visitor) override { visitor.Field(nullptr, _list[index]); }

 private:
  std::vector<T>& _list;
};

}  // namespace field_detail

template <class T>
void FieldVisitor::Field(const char* name, T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                std::is_same_v<T, Vec4> || std::is_same_v<T, Quat> || std::is_same_v<T, Color>) {
    Value(name, value);
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(NamedEnum<T>, "declare the enum's names with ENGINE_ENUM_NAMES");
    int32_t raw = static_cast<int32_t>(value);
    EnumValue(name, raw, EnumTraits<T>::Entries());
    value = static_cast<T>(raw);
  } else if constexpr (IsRef<T>::value) {
    using Target = std::remove_cvref_t<decltype(*value.Raw())>;
    field_detail::RefSlotFor<Target> slot(value);
    Reference(name, slot);
  } else if constexpr (IsTemplateRef<T>::value) {
    [&]<class U>(TemplateRef<U>& ref) {
      field_detail::TemplateSlotFor<U> slot(ref);
      TemplateReference(name, slot);
    }(value);
  } else if constexpr (IsLazyTemplateRef<T>::value) {
    typename IsLazyTemplateRef<T>::Slot slot(value);
    TemplateReference(name, slot);
  } else if constexpr (IsAssetRef<T>::value) {
    [&]<class U>(AssetRef<U>& ref) {
      field_detail::AssetSlotFor<U> slot(ref);
      AssetReference(name, slot);
    }(value);
  } else if constexpr (IsVector<T>::value) {
    field_detail::ListFor<typename T::value_type> list(value);
    List(name, list);
  } else if constexpr (std::is_same_v<T, Event>) {
    EventValue(name, value);
  } else if constexpr (Reflectable<T>) {
    if (BeginStruct(name)) {
      value.Reflect(*this);
      EndStruct();
    }
  } else {
    static_assert(sizeof(T) == 0, "this field type cannot be declared");
  }
}

}  // namespace engine

#include "engine/assets/FieldVisitorSlots.inl"
