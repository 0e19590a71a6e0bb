#pragma once
/// The desktop preference store: one SQLite file. Values are read into memory when the store
/// opens; writes go into a transaction that Flush commits with a full sync, so a flushed value
/// survives a killed process and a power cut, and an unflushed one is cleanly lost.

#include <filesystem>
#include <memory>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SqliteDatabase.h"

namespace engine {

class SqlitePreferenceStore final : public MemoryPreferenceStore {
 public:
  /// The store at `path`. A damaged file is moved aside and a new store started (with a warning);
  /// when no file can be used at all, an in-memory store is returned and the error logged.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& path);

  void SetInt(const std::string& key, int32_t value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  bool Flush() override;

 private:
  explicit SqlitePreferenceStore(std::unique_ptr<SqliteDatabase> db) : _db(std::move(db)) {}
  void Load();
  void Write(const std::string& key, const Value* value);

  std::unique_ptr<SqliteDatabase> _db;
  bool _inTransaction = false;
};

}  // namespace engine
