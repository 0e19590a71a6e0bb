#pragma once
/// The web preference store: the whole profile as one item of browser storage, a JSON object
///   {"version": 1, "values": {"<key>": <integer> | "<text>", ...}}
/// with the same keys, typed values and flush rules as the desktop's SQLite store. Values are read
/// into memory when the store opens; changes stay pending until Flush, which writes every value in
/// one SetItem, so a reload sees either the last flush or the one before, never half of one. A Flush
/// that the browser refuses (a full quota, storage disabled) keeps the changes and writes them at the
/// next Flush that succeeds. An item that is not such an object (damaged, or another program's) is
/// moved aside to "<item>.damaged", byte for byte, and a new profile started.

#include <memory>
#include <set>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/web/BrowserStorage.h"

namespace engine::web {

class WebPreferenceStore final : public MemoryPreferenceStore {
 public:
  static constexpr const char* kDefaultItem = "tradesfolk.prefs";

  /// The store kept in `storage` under `item`; `storage` must outlive it.
  static std::unique_ptr<WebPreferenceStore> Open(BrowserStorage& storage, std::string item = kDefaultItem);

  void SetInt(const std::string& key, int32_t value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  bool Flush() override;

  /// Keys changed since the last Flush that succeeded.
  size_t PendingCount() const { return _pending.size(); }
  const std::string& Item() const { return _item; }

 private:
  WebPreferenceStore(BrowserStorage& storage, std::string item) : _storage(storage), _item(std::move(item)) {}
  void Load();
  std::string Serialise() const;

  BrowserStorage& _storage;
  std::string _item;
  std::set<std::string> _pending;
  bool _replaceItem = false;  // the stored item was moved aside: write a new one at the next Flush
  bool _failing = false;      // the last Flush failed: report the next failure quietly, the recovery loudly
};

}  // namespace engine::web
