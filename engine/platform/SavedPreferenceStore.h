#pragma once
/// The rule every saved profile follows, whatever holds it: values are read into memory when the
/// store opens; changed keys stay pending until Flush, which hands every value to the backend's
/// Write in one go (one SQLite transaction, one item of browser storage), so a reader sees either
/// the last flush or the one before. A Flush that fails (a full disk or quota, a file that can only
/// be read) keeps every pending key and writes it at the next Flush that succeeds; the first failure
/// of a run of them is logged as an error, the recovery as news.

#include <set>
#include <string>

#include "engine/platform/PreferenceStore.h"

namespace engine {

class SavedPreferenceStore : public MemoryPreferenceStore {
 public:
  void SetInt(const std::string& key, int32_t value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  bool Flush() override;

  /// Keys changed since the last Flush that succeeded.
  size_t PendingCount() const { return _pending.size(); }

 protected:
  /// Makes every value in `_values` durable, the keys in `changed` being those changed since the
  /// last write that succeeded (a key no longer in `_values` was deleted); false with `error` set
  /// when nothing was written.
  virtual bool Write(const std::set<std::string>& changed, std::string& error) = 0;
  /// Where the profile is kept, for messages: "The profile at <path>".
  virtual std::string Describe() const = 0;
  /// The next Flush writes even if no key has changed (the stored profile was moved aside).
  void RewriteAtNextFlush() { _rewrite = true; }

 private:
  std::set<std::string> _pending;
  bool _rewrite = false;
  bool _failing = false;  // the last Flush failed: report the next failure quietly, the recovery loudly
};

}  // namespace engine
