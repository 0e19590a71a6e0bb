/*
 * Turns the fields of a reflected object into indented rows of readable text. Each field visit
 * formats its value and goes through Add, which appends one row at the current depth; Text then
 * joins the collected rows into one string. Lists and structs add a heading row first and raise
 * the depth for what they hold, so rows come out in visiting order with children under their
 * parent. The visited values are only read, though they arrive as non-const references.
 */
#include "engine/assets/FieldTextWriter.h"

#include <fmt/format.h>

#include <typeinfo>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Only a count of exactly 1 takes the singular, so an empty list reads "0 items".
std::string Plural(size_t count, const char* one, const char* many) {
  return fmt::format("{} {}", count, count == 1 ? one : many);
}

// A component is shown by its game object's name with its own type in brackets, as in "Tower
// (BoxCollider)"; typeid on the dereferenced pointer gives the most derived type.
std::string ObjectText(const Object* target) {
  if (!target) return "none";
  if (const auto* component = dynamic_cast<const Component*>(target)) {
    return component->GetGameObject().Name() + " (" + TypeDisplayName(typeid(*component)) + ")";
  }
  return target->Name();
}

}  // namespace

std::string FieldTextWriter::FormatFloat(float v) {
  // A negative zero (what rotations and products of zero often leave) reads as a plain 0.
  if (v == 0.0f) v = 0.0f;
  // fmt's default for a float is the shortest text that reads back as the same float.
  return fmt::format("{}", v);
}

// Escaping newlines keeps a value on a single row; bytes outside the four cases are copied as they
// are.
std::string FieldTextWriter::FormatString(const std::string& v) {
  std::string out = "\"";
  for (char c : v) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c; break;
    }
  }
  return out + "\"";
}

std::string FieldTextWriter::Text() const {
  std::string out;
  for (const FieldTextRow& row : _rows) {
    out.append(static_cast<size_t>(row.depth) * 2, ' ');
    out += row.name;
    // An empty value marks a heading, as for a struct. An empty string field still shows its two
    // quotes, so it can't be mistaken for one.
    out += row.value.empty() ? ":" : ": " + row.value;
    out += '\n';
  }
  return out;
}

// A null name means a list element, which takes the label List left in _itemName.
void FieldTextWriter::Add(const char* name, std::string value, FieldRowKind kind) {
  _rows.push_back(FieldTextRow{_depth, name ? std::string(name) : _itemName, std::move(value), kind});
}

void FieldTextWriter::Value(const char* name, bool& v) { Add(name, v ? "true" : "false"); }

void FieldTextWriter::Value(const char* name, int32_t& v) { Add(name, std::to_string(v)); }

void FieldTextWriter::Value(const char* name, float& v) { Add(name, FormatFloat(v)); }

void FieldTextWriter::Value(const char* name, std::string& v) { Add(name, FormatString(v)); }

void FieldTextWriter::Value(const char* name, Vec2& v) {
  Add(name, "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ")");
}

void FieldTextWriter::Value(const char* name, Vec3& v) {
  Add(name, "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ", " + FormatFloat(v.z) + ")");
}

void FieldTextWriter::Value(const char* name, Vec4& v) {
  Add(name, "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ", " + FormatFloat(v.z) + ", " + FormatFloat(v.w) + ")");
}

void FieldTextWriter::Value(const char* name, Quat& v) {
  Add(name, "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ", " + FormatFloat(v.z) + ", " + FormatFloat(v.w) + ")");
}

void FieldTextWriter::Value(const char* name, Color& v) {
  Add(name,
      "RGBA(" + FormatFloat(v.r) + ", " + FormatFloat(v.g) + ", " + FormatFloat(v.b) + ", " + FormatFloat(v.a) + ")");
}

void FieldTextWriter::EnumValue(const char* name, int32_t& v, std::span<const EnumEntry> entries) {
  for (const EnumEntry& e : entries) {
    // The first entry with this value wins; a value without an entry falls through to its number.
    if (e.value == v) return Add(name, e.name);
  }
  Add(name, std::to_string(v));
}

void FieldTextWriter::Reference(const char* name, RefSlot& slot) { Add(name, ObjectText(slot.Target())); }

void FieldTextWriter::TemplateReference(const char* name, TemplateSlot& slot) {
  const std::string path = slot.TargetPath();
  Add(name, path.empty() ? "none" : path);
}

void FieldTextWriter::AssetReference(const char* name, AssetSlot& slot) {
  const Asset* target = slot.Target();
  if (!target) return Add(name, "none");
  // An asset made in code has no file: its type says what it is.
  Add(name, target->Path().empty() ? TypeDisplayName(typeid(*target)) : target->Path());
}

void FieldTextWriter::EventValue(const char* name, Event& event) {
  Add(name, event.Empty() ? "no listeners" : Plural(event.ListenerCount(), "listener", "listeners"));
}

void FieldTextWriter::List(const char* name, ListAccess& list) {
  const size_t size = list.Size();
  Add(name, Plural(size, "item", "items"), FieldRowKind::List);
  ++_depth;
  // With 5 elements and a limit of 3, the heading says "5 items", rows [0] to [2] follow, and the
  // last row reads "...: 2 more".
  const size_t shown = std::min(size, _maxListItems);
  for (size_t i = 0; i < shown; ++i) {
    // Set afresh on every pass, because a list nested in the element overwrites it.
    _itemName = "[" + std::to_string(i) + "]";
    list.VisitElement(i, *this);
  }
  if (shown < size) {
    _itemName = "...";
    Add(nullptr, fmt::format("{} more", size - shown));
  }
  --_depth;
}

// Each call needs a matching EndStruct, or all later rows stay one level too deep.
bool FieldTextWriter::BeginStruct(const char* name) {
  Add(name, "", FieldRowKind::Record);
  ++_depth;
  return true;
}

void FieldTextWriter::EndStruct() { --_depth; }

}  // namespace engine
