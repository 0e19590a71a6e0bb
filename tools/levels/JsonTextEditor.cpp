/*
 * Parses a text once into a tree of byte offsets, queues edits against those offsets and splices
 * them in when the result is asked for. The constructor runs Parse and learns the indentation
 * unit; Replace and Insert then take nodes of that tree and queue an Edit whose text a Value has
 * written. Neither touches the text or the tree, so nodes stay valid from edit to edit, but Find
 * does not see a member that is only queued. Result applies the queue to a copy, from the back of
 * the text to its front.
 */
#include "JsonTextEditor.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tools {

namespace {

// Deeper text has been refused by the loader already; the cap keeps the recursion bounded anyway.
constexpr int kMostDepth = 256;

class StringValue final : public JsonTextEditor::Value {
 public:
  explicit StringValue(std::string s) : _s(std::move(s)) {}
  std::string Write(bool, const std::string&, const std::string&) const override { return nlohmann::json(_s).dump(); }

 private:
  std::string _s;
};

class RefListValue final : public JsonTextEditor::Value {
 public:
  explicit RefListValue(std::vector<std::string> ids) : _ids(std::move(ids)) {}
  // Over lines, each brace goes one unit under the indent and each ref two: with an indent of four
  // spaces and a unit of two, braces stand after six spaces and refs after eight. An empty list is
  // [] in both layouts.
  std::string Write(bool oneLine, const std::string& indent, const std::string& unit) const override {
    if (_ids.empty()) return "[]";
    std::string out = "[";
    for (size_t i = 0; i < _ids.size(); ++i) {
      const std::string ref = "\"ref\": " + nlohmann::json(_ids[i]).dump();
      if (oneLine) {
        out += (i ? ", {" : "{") + ref + "}";
      } else {
        out += (i ? ",\n" : "\n") + indent + unit + "{\n" + indent + unit + unit + ref + "\n" + indent + unit + "}";
      }
    }
    return out + (oneLine ? "]" : "\n" + indent + "]");
  }

 private:
  std::vector<std::string> _ids;
};

class ObjectValue final : public JsonTextEditor::Value {
 public:
  ObjectValue(std::string key, std::shared_ptr<const JsonTextEditor::Value> value)
      : _key(std::move(key)), _value(std::move(value)) {}
  std::string Write(bool oneLine, const std::string& indent, const std::string& unit) const override {
    const std::string key = nlohmann::json(_key).dump() + ": ";
    if (oneLine) return "{" + key + _value->Write(true, "", "") + "}";
    return "{\n" + indent + unit + key + _value->Write(false, indent + unit, unit) + "\n" + indent + "}";
  }

 private:
  std::string _key;
  std::shared_ptr<const JsonTextEditor::Value> _value;
};

}  // namespace

std::shared_ptr<const JsonTextEditor::Value> JsonString(const std::string& s) {
  return std::make_shared<StringValue>(s);
}

std::shared_ptr<const JsonTextEditor::Value> JsonRefList(const std::vector<std::string>& ids) {
  return std::make_shared<RefListValue>(ids);
}

std::shared_ptr<const JsonTextEditor::Value> JsonObjectOf(const std::string& key,
                                                          std::shared_ptr<const JsonTextEditor::Value> value) {
  return std::make_shared<ObjectValue>(key, std::move(value));
}

const JsonTextEditor::Node* JsonTextEditor::Node::Find(const std::string& key) const {
  for (const Member& m : members) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

JsonTextEditor::JsonTextEditor(std::string text) : _text(std::move(text)) {
  const size_t end = Parse(SkipSpace(0), _root, 0);
  _ok = end != std::string::npos && SkipSpace(end) == _text.size();
  // The file's unit of indentation: how far its first member is set in from the root's line.
  if (_ok && !_root.members.empty() && !OnOneLine(_root)) {
    // A root at the margin whose first member is set in by four spaces gives a unit of four
    // spaces. If the member is set in no deeper than the root, the default of two spaces stays.
    const std::string first = IndentOf(_root.members.front().keyBegin), root = IndentOf(_root.begin);
    if (first.size() > root.size()) _unit = first.substr(root.size());
  }
}

size_t JsonTextEditor::SkipSpace(size_t at) const {
  while (at < _text.size() && (_text[at] == ' ' || _text[at] == '\t' || _text[at] == '\n' || _text[at] == '\r')) ++at;
  return at;
}

/// Returns the offset just past the value that starts at `at`, or npos for text that is no JSON.
size_t JsonTextEditor::Parse(size_t at, Node& node, int depth) {
  constexpr size_t kBad = std::string::npos;
  if (at >= _text.size() || depth > kMostDepth) return kBad;
  node.begin = at;
  const char c = _text[at];
  if (c == '"') {
    for (size_t i = at + 1; i < _text.size(); ++i) {
      if (_text[i] == '\\') {
        // Skips the escaped character, so that the inner quote of "a\"b" does not end the string.
        ++i;
      } else if (_text[i] == '"') {
        return node.end = i + 1;
      }
    }
    return kBad;
  }
  if (c == '{' || c == '[') {
    const char close = c == '{' ? '}' : ']';
    at = SkipSpace(at + 1);
    if (at < _text.size() && _text[at] == close) return node.end = at + 1;
    while (at < _text.size()) {
      if (c == '{') {
        Member m;
        m.keyBegin = at;
        Node key;
        const size_t keyEnd = Parse(at, key, depth + 1);
        if (keyEnd == kBad || _text[at] != '"') return kBad;
        try {
          // The key is decoded, not compared as written, so that Find matches a key spelled with
          // escapes too.
          m.key = nlohmann::json::parse(_text.substr(at, keyEnd - at)).get<std::string>();
        } catch (const nlohmann::json::exception&) {
          return kBad;
        }
        at = SkipSpace(keyEnd);
        if (at >= _text.size() || _text[at] != ':') return kBad;
        at = Parse(SkipSpace(at + 1), m.value, depth + 1);
        node.members.push_back(std::move(m));
      } else {
        node.elements.emplace_back();
        // The recursion grows only the new element's own lists, so the reference to the back of
        // this list holds until it returns.
        at = Parse(at, node.elements.back(), depth + 1);
      }
      if (at == kBad) return kBad;
      at = SkipSpace(at);
      if (at < _text.size() && _text[at] == close) return node.end = at + 1;
      if (at >= _text.size() || _text[at] != ',') return kBad;
      at = SkipSpace(at + 1);
    }
    return kBad;
  }
  // A number, true, false or null: up to the next separator.
  size_t end = at;
  while (end < _text.size() && std::string_view(",]} \t\r\n").find(_text[end]) == std::string_view::npos) ++end;
  // An empty run means a separator stood where a value was due, as after the comma in [1,], and
  // fails the parse.
  return end == at ? kBad : (node.end = end);
}

std::string JsonTextEditor::IndentOf(size_t at) const {
  const size_t lineStart = at == 0 ? 0 : _text.rfind('\n', at - 1) + 1;  // npos + 1 is 0
  size_t end = lineStart;
  while (end < _text.size() && (_text[end] == ' ' || _text[end] == '\t')) ++end;
  return _text.substr(lineStart, end - lineStart);
}

bool JsonTextEditor::OnOneLine(const Node& node) const {
  // Without a later newline, find gives npos, the largest offset, which also counts as past the
  // end.
  return _text.find('\n', node.begin) >= node.end;
}

void JsonTextEditor::Replace(const Node& node, std::shared_ptr<const Value> value) {
  const bool oneLine = OnOneLine(node);
  _edits.push_back({node.begin, node.end, value->Write(oneLine, IndentOf(node.begin), _unit)});
}

void JsonTextEditor::Insert(const Node& object, const std::string& key, std::shared_ptr<const Value> value) {
  const std::string name = nlohmann::json(key).dump() + ": ";
  if (object.members.empty()) {
    // The whole object is replaced, so any space between its braces goes, even if they stood on
    // separate lines.
    _edits.push_back({object.begin, object.end, "{" + name + value->Write(true, "", "") + "}"});
    return;
  }
  const size_t at = object.members.front().keyBegin;
  if (OnOneLine(object)) {
    _edits.push_back({at, at, name + value->Write(true, "", "") + ", "});
    return;
  }
  const std::string indent = IndentOf(at);
  // The new member takes the place of the old first one, whose key moves to a line of its own with
  // the same indentation.
  _edits.push_back({at, at, name + value->Write(false, indent, _unit) + ",\n" + indent});
}

std::string JsonTextEditor::Result() const {
  std::vector<Edit> edits = _edits;
  // Working from the back keeps the offsets of the edits still to come true, as long as the edited
  // ranges do not overlap. Inserts at the same offset keep their queued order here, so the later
  // one ends up in front of the earlier.
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  std::string out = _text;
  for (const Edit& e : edits) out.replace(e.begin, e.end - e.begin, e.text);
  return out;
}

}  // namespace tools
