#pragma once
/// The web preference store: the whole profile as one item of browser storage, a JSON object
///   {"version": 1, "values": {"<key>": <integer> | "<text>", ...}}
/// with the same keys, typed values and flush rules as the desktop's SQLite store (both are
/// SavedPreferenceStores): a Flush writes every value in one SetItem, so a reload sees either the
/// last flush or the one before, never half of one; one the browser refuses (a full quota, storage
/// disabled) is tried again at the next. An item that is not such an object (damaged, or another
/// program's) is moved aside to "<item>.damaged", byte for byte, and a new profile started.

#include <memory>
#include <string>

#include "engine/platform/SavedPreferenceStore.h"
#include "engine/platform/web/BrowserStorage.h"

namespace engine::web {

class WebPreferenceStore final : public SavedPreferenceStore {
 public:
  static constexpr const char* kDefaultItem = "tradesfolk.prefs";

  /// The store kept in `storage` under `item`; `storage` must outlive it.
  static std::unique_ptr<WebPreferenceStore> Open(BrowserStorage& storage, std::string item = kDefaultItem);

  const std::string& Item() const { return _item; }

 protected:
  bool Write(const std::set<std::string>& changed, std::string& error) override;
  std::string Describe() const override { return "The profile in browser storage ('" + _item + "')"; }

 private:
  WebPreferenceStore(BrowserStorage& storage, std::string item) : _storage(storage), _item(std::move(item)) {}
  void Load();
  std::string Serialise() const;

  BrowserStorage& _storage;
  std::string _item;
};

}  // namespace engine::web
