#pragma once
/// Reads a component's (or an asset's) declared fields as text, for the inspector and for logs.
/// It only reads: nothing it visits is changed.
///
///   engine::FieldTextWriter writer;
///   component.Reflect(writer);
///   for (const engine::FieldTextRow& row : writer.Rows()) ...   // or writer.Text()
///
/// Values read as a developer writes them: numbers in their shortest exact form, `true`/`false`,
/// strings in quotes, vectors and quaternions as `(x, y, z)` / `(x, y, z, w)`, colours as
/// `RGBA(r, g, b, a)`, enums by name (by number when the value has no name), references as the
/// target's name (a component's as `object (Type)`) or `none` once the target is gone, templates and
/// assets by their file. A list is a row with its size followed by one row per item one level
/// deeper, named `[index]`; a record is a row followed by its fields one level deeper.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/FieldVisitor.h"

namespace engine {

/// A list's or a record's row is followed by the rows of its items (or fields), one level deeper.
enum class FieldRowKind { Value, List, Record };

struct FieldTextRow {
  int depth = 0;      // 0 for the top-level fields, one more inside each list or record
  std::string name;   // the field's name; `[i]` for a list's items
  std::string value;  // the value as text; a list's size; empty for a record
  FieldRowKind kind = FieldRowKind::Value;
  bool operator==(const FieldTextRow&) const = default;
};

class FieldTextWriter final : public FieldVisitor {
 public:
  /// Lists longer than `maxListItems` show that many items and then a `...` row saying how many more.
  explicit FieldTextWriter(size_t maxListItems = std::numeric_limits<size_t>::max()) : _maxListItems(maxListItems) {}

  const std::vector<FieldTextRow>& Rows() const { return _rows; }
  /// One line per row, `name: value`, indented two spaces per level.
  std::string Text() const;
  void Clear() { _rows.clear(); }

  /// The texts the writer uses for single values (also for callers that show values of their own).
  static std::string FormatFloat(float v);
  static std::string FormatString(const std::string& v);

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
  void Add(const char* name, std::string value, FieldRowKind kind = FieldRowKind::Value);

  std::vector<FieldTextRow> _rows;
  size_t _maxListItems;
  int _depth = 0;
  std::string _itemName;  // the name of the list item being visited (items have no field name)
};

}  // namespace engine
