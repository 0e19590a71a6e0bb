#include "engine/platform/PreferenceStore.h"

namespace engine {

int32_t MemoryPreferenceStore::GetInt(const std::string& key, int32_t fallback) const {
  auto it = _values.find(key);
  if (it == _values.end() || !std::holds_alternative<int32_t>(it->second)) return fallback;
  return std::get<int32_t>(it->second);
}

std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = _values.find(key);
  if (it == _values.end() || !std::holds_alternative<std::string>(it->second)) return fallback;
  return std::get<std::string>(it->second);
}

}  // namespace engine
