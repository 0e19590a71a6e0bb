#pragma once
/// What went wrong while loading a file: the file, the JSON path inside it and what was expected.

#include <string>
#include <utility>
#include <variant>

#include "engine/core/Assert.h"

namespace engine {

struct LoadError {
  std::string file;      // relative to the assets folder, or the name given for in-memory text
  std::string jsonPath;  // "$", "$.children[2].components[0].fields.size", ...
  std::string message;   // "expected an array of 3 numbers, found a string"

  /// "levels/one.json: $.children[0].name: expected a string, found a number"
  std::string ToString() const { return file + ": " + jsonPath + ": " + message; }
};

/// A value or the error that prevented it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : _v(std::move(value)) {}
  Result(LoadError error) : _v(std::move(error)) {}

  bool Ok() const { return std::holds_alternative<T>(_v); }
  explicit operator bool() const { return Ok(); }
  T& Value() {
    ENGINE_ASSERT(Ok(), "reading the value of a failed result");
    return std::get<T>(_v);
  }
  const T& Value() const {
    ENGINE_ASSERT(Ok(), "reading the value of a failed result");
    return std::get<T>(_v);
  }
  const LoadError& Error() const {
    ENGINE_ASSERT(!Ok(), "reading the error of a successful result");
    return std::get<LoadError>(_v);
  }

 private:
  std::variant<T, LoadError> _v;
};

}  // namespace engine
