#pragma once
/// Reads declared fields (FieldVisitor) from a JSON object, strictly: a key that names no field,
/// a value of the wrong type, an unknown enum name or a reference that cannot be resolved stops
/// the read with an error naming the JSON path and what was expected. Absent keys keep the
/// field's default.
///
/// The same reader checks a template when it is loaded (writing into a throw-away instance, with
/// a resolver that checks references against the file) and fills real components when it is
/// instantiated (with a resolver that hands out the created objects), so what loads cleanly also
/// instantiates cleanly.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/LoadError.h"

namespace engine {

/// Turns reference values into objects. Each call returns an error message, or "" on success.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  /// `value` is {"ref": id} or {"ref": id, "component": type}.
  virtual std::string ResolveObject(const nlohmann::json& value, RefSlot& slot) = 0;
  /// `value` is {"template": path}.
  virtual std::string ResolveTemplate(const nlohmann::json& value, TemplateSlot& slot) = 0;
  /// `value` is {"asset": path}.
  virtual std::string ResolveAsset(const nlohmann::json& value, AssetSlot& slot) = 0;
  /// One template-set listener: {"target": {"ref": ...}, "method": name}.
  virtual std::string ResolveListener(const nlohmann::json& value, Event& event) = 0;
};

/// A short description of a JSON value's kind for messages ("a string", "an array of 2", ...).
std::string DescribeJson(const nlohmann::json& value);

class JsonFieldReader final : public FieldVisitor {
 public:
  JsonFieldReader(const nlohmann::json& fields, std::string file, std::string path, ReferenceResolver& resolver,
                  std::string ownerName);

  /// Checks for keys that named no field; call after the object's Reflect.
  void Finish();
  bool Ok() const { return !_error.has_value(); }
  const LoadError& Error() const { return *_error; }

 protected:
  void Value(const char* name, bool& v) override;
  void Value(const char* name, int32_t& v) override;
  void Value(const char* name, float& v) override;
  void Value(const char* name, std::string& v) override;
  void Value(const char* name, Vec2& v) override;
  void Value(const char* name, Vec3& v) override;
  void Value(const char* name, Vec4& v) override;
  void Value(const char* name, Quat& v) override;
  void Value(const char* name, Color& v) override;
  void EnumValue(const char* name, int32_t& v, std::span<const EnumEntry> entries) override;
  void Reference(const char* name, RefSlot& slot) override;
  void TemplateReference(const char* name, TemplateSlot& slot) override;
  void AssetReference(const char* name, AssetSlot& slot) override;
  void EventValue(const char* name, Event& event) override;
  void List(const char* name, ListAccess& list) override;
  bool BeginStruct(const char* name) override;
  void EndStruct() override;

 private:
  struct Frame {
    const nlohmann::json* node;
    std::string path;
    std::string owner;
    std::set<std::string> seen;
  };
  /// The value for `name` in the current object (marking the key as used), the current value
  /// itself for a null name, or null when absent. `path` receives its JSON path.
  const nlohmann::json* Lookup(const char* name, std::string& path);
  void Fail(const std::string& path, const std::string& message);
  bool ReadFloats(const nlohmann::json& value, const std::string& path, float* out, int count, const char* what);
  void CheckUnknownKeys(const Frame& frame);

  std::string _file;
  ReferenceResolver& _resolver;
  std::vector<Frame> _stack;
  std::optional<LoadError> _error;
};

}  // namespace engine
