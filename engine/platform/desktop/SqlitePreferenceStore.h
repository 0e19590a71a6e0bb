#pragma once
/// The desktop preference store: one SQLite file. Values are read into memory when the store
/// opens; changed keys are kept pending until Flush writes them in one transaction with a full
/// sync, so a flushed value survives a killed process and a power cut, and an unflushed one is
/// cleanly lost. A Flush that fails (a full disk, a file that can only be read) keeps every pending
/// key and writes it at the next Flush that succeeds.

#include <filesystem>
#include <memory>
#include <set>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/desktop/SqliteDatabase.h"

namespace engine {

class SqlitePreferenceStore final : public MemoryPreferenceStore {
 public:
  /// The store at `path`. A damaged or foreign file is moved aside and a new store started (with a
  /// warning); a file that can be read but not written is kept and read (with an error), and writes
  /// are retried at every Flush. When no file can be used at all, an in-memory store is returned
  /// and the error logged.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& path);

  void SetInt(const std::string& key, int32_t value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  bool Flush() override;

  /// Keys changed since the last Flush that succeeded.
  size_t PendingCount() const { return _pending.size(); }

 private:
  explicit SqlitePreferenceStore(std::unique_ptr<SqliteDatabase> db) : _db(std::move(db)) {}
  void Load();
  bool WritePending();

  std::unique_ptr<SqliteDatabase> _db;
  std::set<std::string> _pending;
  bool _failing = false;  // the last Flush failed: report the next failure quietly, the recovery loudly
};

}  // namespace engine
