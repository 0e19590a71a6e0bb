#pragma once
/// Parses the JSON text of an asset file into a document in one pass, linear in the size of the
/// text, and refuses what the game would only trip over later: a key that appears twice in one
/// object (the parser would keep the last one silently) and an array or object with more entries
/// than the limit (a small file of empty objects can otherwise grow to gigabytes). Problems name
/// the JSON path of the offending array or object.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/LoadError.h"

namespace engine {

class JsonDocumentReader {
 public:
  /// `maxEntries` bounds the elements of every array and the members of every object.
  explicit JsonDocumentReader(size_t maxEntries) : _maxEntries(maxEntries) {}

  /// The document of `text`, or an error naming `name`, the JSON path and what is wrong. Nesting
  /// depth is not checked here (the parser keeps its own stack, not the call stack).
  Result<std::shared_ptr<const nlohmann::json>> Read(const std::string& name, const std::string& text) const;

 private:
  size_t _maxEntries;
};

}  // namespace engine
