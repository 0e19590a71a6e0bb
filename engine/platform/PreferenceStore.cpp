/*
 * Looks typed values up in the map and gives the caller's fallback when the key is absent or the
 * variant holds the other type.
 */
#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"

namespace engine {

void MemoryPreferenceStore::WarnOfWrongType(const std::string& key, const char* expected) const {
  // insert reports false for a key already in the set, so repeated reads log one warning; the key
  // stays there even after a new value is stored.
  if (!_wrongTypeWarned.insert(key).second) return;
  Log::Warning("Preferences: the stored value of '" + key + "' is not " + expected +
               "; it reads as the default until the game stores a new value");
}

int32_t MemoryPreferenceStore::GetInt(const std::string& key, int32_t fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  if (!std::holds_alternative<int32_t>(it->second)) {
    WarnOfWrongType(key, "an integer");
    return fallback;
  }
  return std::get<int32_t>(it->second);
}

std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  if (!std::holds_alternative<std::string>(it->second)) {
    WarnOfWrongType(key, "a string");
    return fallback;
  }
  return std::get<std::string>(it->second);
}

}  // namespace engine
