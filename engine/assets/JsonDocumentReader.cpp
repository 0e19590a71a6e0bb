#include "engine/assets/JsonDocumentReader.h"

#include <optional>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<json>;

/// Builds the document with the library's own SAX builder and watches the structure on the way:
/// each open array counts its elements, each open object keeps its keys in a hash set.
class CheckingBuilder {
 public:
  CheckingBuilder(json& root, size_t maxEntries) : _builder(root, true), _maxEntries(maxEntries) {}

  bool null() { return Value() && _builder.null(); }
  bool boolean(bool v) { return Value() && _builder.boolean(v); }
  bool number_integer(json::number_integer_t v) { return Value() && _builder.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Value() && _builder.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return Value() && _builder.number_float(v, s); }
  bool string(json::string_t& v) { return Value() && _builder.string(v); }
  bool binary(json::binary_t& v) { return Value() && _builder.binary(v); }
  bool start_object(std::size_t size) {
    if (!Value()) return false;
    _open.push_back(Open{false});
    return _builder.start_object(size);
  }
  bool key(json::string_t& k) {
    Open& object = _open.back();
    if (!object.keys.insert(k).second) {
      return Fail(Path(), "malformed JSON: the key '" + k + "' appears twice in one object");
    }
    if (object.keys.size() > _maxEntries) {
      return Fail(Path(), "an object of more than " + std::to_string(_maxEntries) + " members (the limit)");
    }
    object.key = k;
    return _builder.key(k);
  }
  bool end_object() {
    _open.pop_back();
    return _builder.end_object();
  }
  bool start_array(std::size_t size) {
    if (!Value()) return false;
    _open.push_back(Open{true});
    return _builder.start_array(size);
  }
  bool end_array() {
    _open.pop_back();
    return _builder.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    return _builder.parse_error(position, token, e);  // throws, as json::parse does
  }

  const std::optional<std::pair<std::string, std::string>>& Problem() const { return _problem; }

 private:
  struct Open {
    bool isArray;
    size_t elements = 0;  // arrays
    std::string key;      // objects: the member being read
    std::unordered_set<std::string> keys;
  };

  // Every value (a scalar or the start of an array or object) passes here first.
  bool Value() {
    if (_open.empty() || !_open.back().isArray) return true;
    Open& array = _open.back();
    if (++array.elements > _maxEntries) {
      --array.elements;
      return Fail(Path(), "an array of more than " + std::to_string(_maxEntries) + " elements (the limit)");
    }
    return true;
  }

  // The path of the innermost open array or object.
  std::string Path() const {
    std::string path = "$";
    for (size_t i = 0; i + 1 < _open.size(); ++i) {
      const Open& o = _open[i];
      path += o.isArray ? "[" + std::to_string(o.elements - 1) + "]" : "." + o.key;
    }
    return path;
  }

  bool Fail(std::string path, std::string message) {
    _problem.emplace(std::move(path), std::move(message));
    return false;
  }

  DomBuilder _builder;
  size_t _maxEntries;
  std::vector<Open> _open;
  std::optional<std::pair<std::string, std::string>> _problem;
};

}  // namespace

Result<std::shared_ptr<const json>> JsonDocumentReader::Read(const std::string& name, const std::string& text) const {
  auto doc = std::make_shared<json>();
  CheckingBuilder builder(*doc, _maxEntries);
  try {
    bool complete = json::sax_parse(text, &builder, json::input_format_t::json, true, false);
    if (!complete) {
      if (const auto& problem = builder.Problem()) return LoadError{name, problem->first, problem->second};
      return LoadError{name, "$", "malformed JSON"};
    }
  } catch (const json::exception& e) {  // parse errors, and numbers too large for any type
    std::string what = e.what();
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    return LoadError{name, "$", "malformed JSON: " + what};
  }
  return std::shared_ptr<const json>(std::move(doc));
}

}  // namespace engine
