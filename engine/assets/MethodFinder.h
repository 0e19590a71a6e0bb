/*
 * Looks up one operation of a component by name: the finder is passed as the visitor to the
 * component's Reflect, catches the matching Method declaration and keeps its function for Found.
 * The name must be set at construction, before Reflect runs.
 */
#pragma once
/// Finds an operation that a component declared with FieldVisitor::Method, by name.

#include <functional>
#include <string>

#include "engine/assets/FieldVisitor.h"

namespace engine {

class MethodFinder final : public FieldVisitor {
 public:
  explicit MethodFinder(std::string name) : _name(std::move(name)) {}
  void Method(const char* name, std::function<void()> fn) override {
    // The first declaration with a matching name wins; a later duplicate is ignored because _found
    // is already filled.
    if (!_found && _name == name) _found = std::move(fn);
  }
  /// The operation, or an empty function when the component declares none of that name.
  std::function<void()>& Found() { return _found; }

 protected:
  // The field overrides are empty, so running Reflect over a component in use leaves its values as
  // they are.
  void Value(const char*, bool&) override {}
  void Value(const char*, int32_t&) override {}
  void Value(const char*, float&) override {}
  void Value(const char*, std::string&) override {}
  void Value(const char*, Vec2&) override {}
  void Value(const char*, Vec3&) override {}
  void Value(const char*, Vec4&) override {}
  void Value(const char*, Quat&) override {}
  void Value(const char*, Color&) override {}
  void EnumValue(const char*, int32_t&, std::span<const EnumEntry>) override {}
  void Reference(const char*, RefSlot&) override {}
  void TemplateReference(const char*, TemplateSlot&) override {}
  void AssetReference(const char*, AssetSlot&) override {}
  void EventValue(const char*, Event&) override {}
  void List(const char*, ListAccess&) override {}
  bool BeginStruct(const char*) override { return false; }
  void EndStruct() override {}

 private:
  std::string _name;
  std::function<void()> _found;
};

}  // namespace engine
