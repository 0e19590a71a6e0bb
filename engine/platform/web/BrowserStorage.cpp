/*
 * Keeps items in a map and refuses a write that would exceed the quota, before changing anything.
 */
#include "engine/platform/web/BrowserStorage.h"

namespace engine::web {

std::optional<std::string> MemoryBrowserStorage::GetItem(const std::string& key) const {
  auto it = _items.find(key);
  if (it == _items.end()) return std::nullopt;
  return it->second;
}

bool MemoryBrowserStorage::SetItem(const std::string& key, const std::string& value, std::string& error) {
  if (_quota > 0) {
    size_t used = 0;
    for (const auto& [k, v] : _items) {
      // The old value is about to be replaced, so it does not count: with quota 10, "k" can go
      // from 5 characters to 9.
      if (k != key) used += k.size() + v.size();
    }
    if (used + key.size() + value.size() > _quota) {
      error = "the storage quota of " + std::to_string(_quota) + " bytes is full";
      return false;
    }
  }
  _items[key] = value;
  return true;
}

}  // namespace engine::web
