/*
 * Reads, writes and removes text items in window.localStorage through small scripts that catch
 * what the browser throws. A null pointer from the read script means no value, while from the
 * write script it means success. Any other pointer is a malloc'd text, which TakeString copies and
 * frees.
 */
#include "engine/platform/web/emscripten/LocalStorage.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// Strings come back from the browser in memory allocated with malloc; the caller frees it.
// clang-format off
EM_JS(int, TradesfolkStorageAvailable, (), {
  try {
    var probe = '__tradesfolk_probe__';
    // A real write is tried because storage can be present and still refuse items, which shows
    // only as an exception.
    window.localStorage.setItem(probe, probe);
    window.localStorage.removeItem(probe);
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

// clang-format off
EM_JS(char*, TradesfolkStorageGet, (const char* key), {
  try {
    var value = window.localStorage.getItem(UTF8ToString(key));
    // Only a missing key gives null here; a stored empty text becomes a one-byte buffer and so a
    // present, empty value.
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
  } catch (e) {
    // A refused read looks the same to the caller as a missing key.
    return 0;
  }
});
// clang-format on

// clang-format off
EM_JS(char*, TradesfolkStorageSet, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 0;
  } catch (e) {
    var message = (e && e.name ? e.name + ': ' : '') + (e && e.message ? e.message : String(e));
    var size = lengthBytesUTF8(message) + 1;
    var text = _malloc(size);
    stringToUTF8(message, text, size);
    return text;
  }
});
// clang-format on

// clang-format off
EM_JS(void, TradesfolkStorageRemove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});
// clang-format on

std::string TakeString(char* text) {
  // The text must not be null: both callers test for that first, since null has its own meaning
  // for each.
  std::string out(text);
  std::free(text);
  return out;
}

}  // namespace

namespace engine::web {

bool LocalStorage::Available() { return TradesfolkStorageAvailable() != 0; }

std::optional<std::string> LocalStorage::GetItem(const std::string& key) const {
  char* text = TradesfolkStorageGet(key.c_str());
  if (!text) return std::nullopt;
  return TakeString(text);
}

bool LocalStorage::SetItem(const std::string& key, const std::string& value, std::string& error) {
  char* failure = TradesfolkStorageSet(key.c_str(), value.c_str());
  if (!failure) return true;
  error = TakeString(failure);
  return false;
}

void LocalStorage::RemoveItem(const std::string& key) { TradesfolkStorageRemove(key.c_str()); }

}  // namespace engine::web
