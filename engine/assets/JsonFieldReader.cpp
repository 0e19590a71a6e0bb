/*
 * Fills declared fields from JSON. Reflect calls Field, which ends in one of the overloads here;
 * each looks up its key, checks type and range, and writes the value only if it passes, so a
 * missing key leaves the field as it was. A stack of frames follows records and list elements,
 * supplying the path for messages and remembering which keys were asked for. The first error is
 * kept and makes later lookups return null, so the rest of Reflect runs without effect. References
 * are handed to the ReferenceResolver.
 */
#include "engine/assets/JsonFieldReader.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

using nlohmann::json;

std::string DescribeJson(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    // Decided by how the number was parsed, not by its value: 1.0 lands here too, so an int field
    // refuses it.
    case json::value_t::number_float: return "a number with a fraction";
    case json::value_t::array: return "an array of " + std::to_string(value.size());
    case json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

JsonFieldReader::JsonFieldReader(const json& fields, std::string file, std::string path, ReferenceResolver& resolver,
                                 std::string ownerName)
    : _file(std::move(file)), _resolver(resolver) {
  // The JSON is held by pointer and must outlive the reader. This root frame is never popped, so
  // _stack.back() is valid throughout.
  _stack.push_back(Frame{&fields, std::move(path), std::move(ownerName), {}});
}

void JsonFieldReader::Fail(const std::string& path, const std::string& message) {
  if (!_error) _error = LoadError{_file, path, message};
}

// Returns null both for an absent key and after an error; callers treat the two alike and leave
// their field untouched.
const json* JsonFieldReader::Lookup(const char* name, std::string& path) {
  if (_error) return nullptr;
  Frame& frame = _stack.back();
  // List pushes a frame for the element before visiting it, so the unnamed value is that frame's
  // own node.
  if (name == nullptr) {
    path = frame.path;
    return frame.node;
  }
  path = frame.path + "." + name;
  if (!frame.node->is_object()) return nullptr;
  auto it = frame.node->find(name);
  if (it == frame.node->end()) return nullptr;
  // Marks the key as known to the declaration; CheckUnknownKeys reports those left unmarked.
  frame.seen.insert(name);
  return &*it;
}

void JsonFieldReader::CheckUnknownKeys(const Frame& frame) {
  // After an error the lookups stop marking keys, so unmarked ones no longer mean unknown ones.
  if (_error || !frame.node->is_object()) return;
  for (auto it = frame.node->begin(); it != frame.node->end(); ++it) {
    if (!frame.seen.count(it.key())) {
      Fail(frame.path + "." + it.key(), "unknown field '" + it.key() + "' of " + frame.owner);
      return;
    }
  }
}

// Checks the root record, which no EndStruct closes. Call it after Reflect, as keys are marked
// only while Reflect asks for them.
void JsonFieldReader::Finish() {
  if (!_stack.empty()) CheckUnknownKeys(_stack.front());
}

void JsonFieldReader::Value(const char* name, bool& v) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return;
  if (!j->is_boolean()) return Fail(path, "expected true or false, found " + DescribeJson(*j));
  v = j->get<bool>();
}

void JsonFieldReader::Value(const char* name, int32_t& v) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return;
  // The library parses 5 as unsigned and -5 as signed, and is_number_integer is true for both.
  // They are split because 18446744073709551615 read as int64_t would become -1 and pass the range
  // test.
  if (j->is_number_integer() && !j->is_number_unsigned()) {
    int64_t x = j->get<int64_t>();
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()) {
      return Fail(path, "expected a 32-bit integer, found " + std::to_string(x));
    }
    v = static_cast<int32_t>(x);
    return;
  }
  if (j->is_number_unsigned()) {
    uint64_t x = j->get<uint64_t>();
    if (x > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      return Fail(path, "expected a 32-bit integer, found " + std::to_string(x));
    }
    v = static_cast<int32_t>(x);
    return;
  }
  Fail(path, "expected an integer, found " + DescribeJson(*j));
}

void JsonFieldReader::Value(const char* name, float& v) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return;
  if (!j->is_number()) return Fail(path, "expected a number, found " + DescribeJson(*j));
  double d = j->get<double>();
  // A double such as 1e39 is finite but beyond the largest float, about 3.4e38, so it is refused
  // before the cast.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    return Fail(path, "expected a number that fits a 32-bit float");
  }
  v = static_cast<float>(d);
}

void JsonFieldReader::Value(const char* name, std::string& v) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return;
  if (!j->is_string()) return Fail(path, "expected a string, found " + DescribeJson(*j));
  v = j->get<std::string>();
}

// Needs exactly `count` numbers. A failure part way leaves `out` partly written, which is why
// callers pass a local array and build their value only on true.
bool JsonFieldReader::ReadFloats(const json& value, const std::string& path, float* out, int count, const char* what) {
  if (!value.is_array() || static_cast<int>(value.size()) != count) {
    Fail(path, std::string("expected ") + what + ", found " + DescribeJson(value));
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const json& e = value[static_cast<size_t>(i)];
    if (!e.is_number()) {
      Fail(path + "[" + std::to_string(i) + "]", "expected a number, found " + DescribeJson(e));
      return false;
    }
    double d = e.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
      Fail(path + "[" + std::to_string(i) + "]", "expected a number that fits a 32-bit float");
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

void JsonFieldReader::Value(const char* name, Vec2& v) {
  std::string path;
  const json* j = Lookup(name, path);
  float f[2];
  if (j && ReadFloats(*j, path, f, 2, "an array of 2 numbers")) v = Vec2(f[0], f[1]);
}

void JsonFieldReader::Value(const char* name, Vec3& v) {
  std::string path;
  const json* j = Lookup(name, path);
  float f[3];
  if (j && ReadFloats(*j, path, f, 3, "an array of 3 numbers")) v = Vec3(f[0], f[1], f[2]);
}

void JsonFieldReader::Value(const char* name, Vec4& v) {
  std::string path;
  const json* j = Lookup(name, path);
  float f[4];
  if (j && ReadFloats(*j, path, f, 4, "an array of 4 numbers")) v = Vec4(f[0], f[1], f[2], f[3]);
}

void JsonFieldReader::Value(const char* name, Quat& v) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return;
  float f[4];
  // The length picks the meaning: three numbers are Euler angles in degrees, anything else must be
  // a quaternion of four.
  if (j->is_array() && j->size() == 3) {
    if (ReadFloats(*j, path, f, 3, "Euler angles [x, y, z] in degrees")) v = QuatFromEuler(Vec3(f[0], f[1], f[2]));
    return;
  }
  if (!ReadFloats(*j, path, f, 4, "Euler angles [x, y, z] or a quaternion [x, y, z, w]")) return;
  // The file order is x, y, z, w, while the constructor takes w first.
  Quat q(f[3], f[0], f[1], f[2]);
  float len = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3]);
  // Guards the division below. [0, 0, 0, 2] has length 2 and becomes the identity (w = 1), but [0,
  // 0, 0, 0] has no direction to keep.
  if (len < 1e-6f) return Fail(path, "expected a quaternion of non-zero length");
  // Components whose squares overflow would normalise to all zeros: no rotation at all.
  if (!std::isfinite(len)) return Fail(path, "expected a quaternion whose length fits a 32-bit float");
  v = Quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

void JsonFieldReader::Value(const char* name, Color& v) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return;
  if (j->is_string()) {
    const std::string s = j->get<std::string>();
    // The search starts at 1 to skip the '#'. With the digits checked here, strtol below needs no
    // error handling.
    bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
               s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) return Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
    auto channel = [&](size_t at) { return std::strtol(s.substr(at, 2).c_str(), nullptr, 16) / 255.0f; };
    // "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 because there is no
    // fourth pair. Colours given as arrays are taken as they are, without clamping to 0..1.
    v = Color(channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f);
    return;
  }
  float f[4] = {0, 0, 0, 1};
  if (j->is_array() && j->size() == 3) {
    if (ReadFloats(*j, path, f, 3, "a colour [r, g, b] or [r, g, b, a]")) v = Color(f[0], f[1], f[2], 1.0f);
    return;
  }
  if (ReadFloats(*j, path, f, 4, "a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\"")) v = Color(f[0], f[1], f[2], f[3]);
}

void JsonFieldReader::EnumValue(const char* name, int32_t& v, std::span<const EnumEntry> entries) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return;
  std::string names;
  // Built up front because both error messages list the names.
  for (const EnumEntry& e : entries) names += (names.empty() ? "" : ", ") + std::string(e.name);
  if (!j->is_string()) return Fail(path, "expected one of " + names + ", found " + DescribeJson(*j));
  const std::string s = j->get<std::string>();
  for (const EnumEntry& e : entries) {
    // The match is exact, including case. When nothing matches, `v` keeps its value, and Field
    // casts that back to the enum unchanged.
    if (s == e.name) {
      v = e.value;
      return;
    }
  }
  Fail(path, "expected one of " + names + ", found \"" + s + "\"");
}

void JsonFieldReader::Reference(const char* name, RefSlot& slot) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return;
  // An explicit null empties the slot, whereas a missing key leaves it alone.
  if (j->is_null()) {
    slot.Clear();
    return;
  }
  if (!j->is_object() || !j->contains("ref")) {
    return Fail(path,
                "expected a reference {\"ref\": \"id\"} to " + slot.ExpectedName() + ", found " + DescribeJson(*j));
  }
  // The node itself is passed, not a copy, because a resolver may use its address as a key. An
  // empty string means success.
  std::string err = _resolver.ResolveObject(*j, slot);
  if (!err.empty()) Fail(path, err);
}

void JsonFieldReader::TemplateReference(const char* name, TemplateSlot& slot) {
  std::string path;
  const json* j = Lookup(name, path);
  // Here null acts like a missing key and the slot keeps what it had. Lookup has already marked
  // the key, so it is not reported as unknown.
  if (!j || j->is_null()) return;
  if (!j->is_object() || !j->contains("template")) {
    return Fail(path,
                "expected {\"template\": \"path\"} naming " + slot.ExpectedName() + ", found " + DescribeJson(*j));
  }
  std::string err = _resolver.ResolveTemplate(*j, slot);
  if (!err.empty()) Fail(path, err);
}

void JsonFieldReader::AssetReference(const char* name, AssetSlot& slot) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j || j->is_null()) return;
  if (!j->is_object() || !j->contains("asset")) {
    return Fail(path, "expected {\"asset\": \"path\"} naming " + slot.ExpectedName() + ", found " + DescribeJson(*j));
  }
  std::string err = _resolver.ResolveAsset(*j, slot);
  if (!err.empty()) Fail(path, err);
}

void JsonFieldReader::EventValue(const char* name, Event& event) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return;
  if (!j->is_array()) {
    return Fail(path, "expected a list of listeners [{\"target\": {\"ref\": \"id\"}, \"method\": \"Name\"}], found " +
                          DescribeJson(*j));
  }
  // Listeners are added one by one, so those before a failing entry stay on the event.
  for (size_t i = 0; i < j->size() && !_error; ++i) {
    std::string err = _resolver.ResolveListener((*j)[i], event);
    if (!err.empty()) Fail(path + "[" + std::to_string(i) + "]", err);
  }
}

void JsonFieldReader::List(const char* name, ListAccess& list) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return;
  if (!j->is_array()) return Fail(path, "expected a list, found " + DescribeJson(*j));
  // The list takes the file's length: an empty array clears it, and a shorter one drops the tail.
  // Elements that remain keep their old values for keys the file leaves out.
  list.Resize(j->size());
  for (size_t i = 0; i < j->size() && !_error; ++i) {
    // This frame is popped without a check for unknown keys. An element that is a record gets a
    // second frame for the same node from BeginStruct, and EndStruct checks that one.
    _stack.push_back(Frame{&(*j)[i], path + "[" + std::to_string(i) + "]", _stack.back().owner, {}});
    list.VisitElement(i, *this);
    _stack.pop_back();
  }
}

// On false no frame was pushed, so EndStruct must be called only after true, as Field does.
bool JsonFieldReader::BeginStruct(const char* name) {
  std::string path;
  const json* j = Lookup(name, path);
  if (!j) return false;
  if (!j->is_object()) {
    Fail(path, "expected an object, found " + DescribeJson(*j));
    return false;
  }
  _stack.push_back(Frame{j, path, "this record", {}});
  return true;
}

void JsonFieldReader::EndStruct() {
  // Must run before the pop, since the set of seen keys goes away with the frame.
  CheckUnknownKeys(_stack.back());
  _stack.pop_back();
}

}  // namespace engine
