#pragma once
/// The desktop preference store: one SQLite file. A Flush writes the changed keys in one transaction
/// with a full sync, so a flushed value survives a killed process and a power cut, and an unflushed
/// one is cleanly lost (the pending and failure rules are SavedPreferenceStore's).

#include <filesystem>
#include <memory>

#include "engine/platform/SavedPreferenceStore.h"
#include "engine/platform/desktop/SqliteDatabase.h"

namespace engine {

class SqlitePreferenceStore final : public SavedPreferenceStore {
 public:
  /// The store at `path`. A damaged or foreign file is moved aside and a new store started (with a
  /// warning); a file that can be read but not written is kept and read (with an error), and writes
  /// are retried at every Flush. When no file can be used at all, an in-memory store is returned
  /// and the error logged.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& path);


 protected:
  bool Write(const std::set<std::string>& changed, std::string& error) override;
  std::string Describe() const override { return "The profile at " + _db->Path().string(); }

 private:
  explicit SqlitePreferenceStore(std::unique_ptr<SqliteDatabase> db) : _db(std::move(db)) {}
  void Load();
  bool WriteChanged(const std::set<std::string>& changed);

  std::unique_ptr<SqliteDatabase> _db;
};

}  // namespace engine
