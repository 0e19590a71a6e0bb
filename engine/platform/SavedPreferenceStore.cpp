/*
 * Mirrors each change into memory and records its key, so that Flush can hand the backend's Write
 * the set of changed keys. A key set twice is pending once, and a deleted key stays pending though
 * its value is gone.
 */
#include "engine/platform/SavedPreferenceStore.h"

#include "engine/core/Log.h"

namespace engine {

void SavedPreferenceStore::SetInt(const std::string& key, int32_t value) {
  MemoryPreferenceStore::SetInt(key, value);
  _pending.insert(key);
}

void SavedPreferenceStore::SetString(const std::string& key, const std::string& value) {
  MemoryPreferenceStore::SetString(key, value);
  _pending.insert(key);
}

void SavedPreferenceStore::DeleteKey(const std::string& key) {
  MemoryPreferenceStore::DeleteKey(key);
  _pending.insert(key);
}

bool SavedPreferenceStore::Flush() {
  ++_flushes;
  // A requested rewrite must reach Write even with no pending keys.
  if (_pending.empty() && !_rewrite) return true;
  std::string error;
  if (!Write(_pending, error)) {
    if (!_failing) {
      Log::Error(Describe() + " could not be saved (" + error +
                 "); the changes are kept and saved at the next change that can be written");
    }
    _failing = true;
    return false;
  }
  // Cleared only after Write succeeded, so a failed flush loses no key.
  _pending.clear();
  _rewrite = false;
  if (_failing) Log::Info(Describe() + " is saved again");
  _failing = false;
  return true;
}

}  // namespace engine
