#pragma once
/// Changes a few values of a JSON text in place and leaves every other byte of the author's file as
/// it was: the lines, the indentation and the order of the keys. It finds where each value lies,
/// takes edits at those places and writes new values in the style around them (on one line where
/// the old value or the object was on one line, else indented like its neighbours).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tools {

class JsonTextEditor {
 public:
  struct Member;
  /// A value of the text: its bytes [begin, end), and its members or elements.
  struct Node {
    size_t begin = 0, end = 0;
    std::vector<Member> members;  // an object's, in file order
    std::vector<Node> elements;   // an array's
    /// The member's value, or null.
    const Node* Find(const std::string& key) const;
  };
  struct Member {
    std::string key;
    size_t keyBegin = 0;
    Node value;
  };

  /// `text` must be valid JSON (the loader has read it); otherwise Ok() is false.
  explicit JsonTextEditor(std::string text);
  bool Ok() const { return _ok; }
  const Node& Root() const { return _root; }

  /// Values written by the edits below: `Value` turns an indentation ("" on one line) into text.
  struct Value {
    virtual ~Value() = default;
    /// The value laid out on one line, or over lines under `indent`, each level `unit` deeper.
    virtual std::string Write(bool oneLine, const std::string& indent, const std::string& unit) const = 0;
  };

  /// Replaces the value `node` with `value`.
  void Replace(const Node& node, std::shared_ptr<const Value> value);
  /// Adds `"key": value` as the first member of the object `node`.
  void Insert(const Node& object, const std::string& key, std::shared_ptr<const Value> value);

  /// The text with every edit made.
  std::string Result() const;

 private:
  struct Edit {
    size_t begin, end;
    std::string text;
  };
  size_t Parse(size_t at, Node& node, int depth);
  size_t SkipSpace(size_t at) const;
  /// The spaces and tabs that start the line holding `at`.
  std::string IndentOf(size_t at) const;
  bool OnOneLine(const Node& node) const;

  std::string _text;
  std::string _unit = "  ";  // one level of the file's indentation
  Node _root;
  bool _ok = false;
  std::vector<Edit> _edits;
};

/// A JSON string value.
std::shared_ptr<const JsonTextEditor::Value> JsonString(const std::string& s);
/// [{"ref": "a"}, {"ref": "b"}]: the references a list of links holds.
std::shared_ptr<const JsonTextEditor::Value> JsonRefList(const std::vector<std::string>& ids);
/// {"key": value}.
std::shared_ptr<const JsonTextEditor::Value> JsonObjectOf(const std::string& key,
                                                          std::shared_ptr<const JsonTextEditor::Value> value);

}  // namespace tools
