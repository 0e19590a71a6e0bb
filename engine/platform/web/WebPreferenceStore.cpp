/*
 * Loads a saved profile into the typed values of the base store and writes them back as one JSON
 * text. Open builds the store and loads it before handing it out. Load checks the item's shape
 * first, then takes the values one by one, so a single unusable value costs only itself. Write
 * ignores which keys changed and serialises everything.
 */
#include "engine/platform/web/WebPreferenceStore.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine::web {

namespace {
constexpr int kVersion = 1;
}

std::unique_ptr<WebPreferenceStore> WebPreferenceStore::Open(BrowserStorage& storage, std::string item) {
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<WebPreferenceStore> store(new WebPreferenceStore(storage, std::move(item)));
  store->Load();
  return store;
}

void WebPreferenceStore::Load() {
  std::optional<std::string> text = _storage.GetItem(_item);
  if (!text) return;
  nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
  std::string problem;
  // The order matters: value() throws on anything but an object, so the version is looked at last.
  if (root.is_discarded()) {
    problem = "is not JSON";
  } else if (!root.is_object() || !root.contains("values") || !root["values"].is_object()) {
    problem = "is not a profile (expected an object with \"values\")";
  } else if (root.value("version", 0) != kVersion) {
    // A missing version counts as 0 in the check and shows up as null in this message.
    problem = "has version " + root.value("version", nlohmann::json(nullptr)).dump() + ", expected " +
              std::to_string(kVersion);
  }
  if (!problem.empty()) {
    const std::string aside = _item + ".damaged";
    std::string error;
    if (_storage.SetItem(aside, *text, error)) {
      Log::Warning("The profile in browser storage ('" + _item + "') " + problem + "; it is kept as '" + aside +
                   "' and a new profile started");
    } else {
      // Nothing is written over it: it stays for a run that can move it aside.
      Log::Error("The profile in browser storage ('" + _item + "') " + problem + " and could not be moved aside (" +
                 error + "); this run starts a new profile");
    }
    RewriteAtNextFlush();  // a new profile, even if nothing is set before it
    return;
  }
  for (const auto& [key, value] : root["values"].items()) {
    if (value.is_number_integer()) {
      // Read as 64 bits so the range can be tested before narrowing: 3000000000 is ignored instead
      // of turning into -1294967296.
      const int64_t v = value.get<int64_t>();
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        Log::Warning("Preference '" + key + "' holds " + std::to_string(v) + ", outside 32 bits; ignored");
        continue;
      }
      _values[key] = static_cast<int32_t>(v);
    } else if (value.is_string()) {
      _values[key] = value.get<std::string>();
    } else {
      // Ignored values, fractions and booleans among them, are not in _values, so the next write
      // leaves them out of the item too.
      Log::Warning("Preference '" + key + "' holds " + value.dump() + ", neither an integer nor a text; ignored");
    }
  }
}

std::string WebPreferenceStore::Serialise() const {
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : _values) {
    if (std::holds_alternative<int32_t>(value)) {
      values[key] = std::get<int32_t>(value);
    } else {
      values[key] = std::get<std::string>(value);
    }
  }
  nlohmann::json root{{"version", kVersion}, {"values", std::move(values)}};
  // Texts with invalid UTF-8 are written with replacement characters; the default handler would
  // throw and lose the flush.
  return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WebPreferenceStore::Write(const std::set<std::string>& /*changed*/, std::string& error) {
  return _storage.SetItem(_item, Serialise(), error);  // the whole profile, changed or not
}

}  // namespace engine::web
