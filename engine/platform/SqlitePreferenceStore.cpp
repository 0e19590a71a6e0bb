/*
 * Keeps preferences in memory and mirrors each change into an SQLite table. Open loads the rows
 * once, and reads are then served from the inherited map. The first change after a flush opens a
 * transaction that later changes join, and Flush commits it.
 */
#include "engine/platform/SqlitePreferenceStore.h"

#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Run at each open: the synchronous setting belongs to the connection, not the file, and IF NOT
// EXISTS leaves an existing table alone.
constexpr const char* kSchema =
    // WAL with a full sync: a commit is one write and one fsync of the log, and survives a power cut.
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);";
}

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& path) {
  std::string error;
  auto db = SqliteDatabase::OpenOrRecover(path, kSchema, "preference store", error);
  if (!db) {
    Log::Error(error + "; keeping preferences in memory for this run");
    return std::make_unique<MemoryPreferenceStore>();
  }
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(db)));
  store->Load();
  return store;
}

// Fills the map directly rather than through the setters, so loading opens no transaction.
void SqlitePreferenceStore::Load() {
  SqliteStatement select(_db->Handle(), "SELECT key, int_value, text_value FROM prefs");
  while (select.Step()) {
    std::string key = select.Text(0);
    // The non-null column decides the type, with the integer looked at first; a row with both
    // columns null is skipped.
    if (!select.IsNull(1)) {
      int64_t v = select.Int(1);
      // For example 2147483648, one above the 32-bit maximum, is skipped rather than wrapped to a
      // negative number, and the key reads as absent.
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        Log::Warning("Preference '" + key + "' holds " + std::to_string(v) + ", outside 32 bits; ignored");
        continue;
      }
      _values[key] = static_cast<int32_t>(v);
    } else if (!select.IsNull(2)) {
      _values[key] = select.Text(2);
    }
  }
}

void SqlitePreferenceStore::Write(const std::string& key, const Value* value) {
  // IMMEDIATE takes the write lock now instead of at the first statement. If BEGIN fails the flag
  // stays false, and the next Write tries again.
  if (!_inTransaction) _inTransaction = _db->Exec("BEGIN IMMEDIATE");
  if (!value) {
    SqliteStatement del(_db->Handle(), "DELETE FROM prefs WHERE key = ?1");
    del.Bind(1, key).Run();
    return;
  }
  // Replacing the whole row, with the unused column null, lets a key change type without its old
  // value remaining.
  SqliteStatement put(_db->Handle(), "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3)");
  put.Bind(1, key);
  if (std::holds_alternative<int32_t>(*value)) {
    put.Bind(2, static_cast<int64_t>(std::get<int32_t>(*value))).BindNull(3);
  } else {
    put.BindNull(2).Bind(3, std::get<std::string>(*value));
  }
  if (!put.Run()) Log::Error("Preference '" + key + "' could not be written: " + _db->LastError());
}

void SqlitePreferenceStore::SetInt(const std::string& key, int32_t value) {
  MemoryPreferenceStore::SetInt(key, value);
  Write(key, &_values[key]);
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
  MemoryPreferenceStore::SetString(key, value);
  Write(key, &_values[key]);
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
  MemoryPreferenceStore::DeleteKey(key);
  Write(key, nullptr);
}

bool SqlitePreferenceStore::Flush() {
  ++_flushes;
  if (!_inTransaction) return true;
  _inTransaction = false;
  if (!_db->Exec("COMMIT")) {
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
    _db->Exec("ROLLBACK");
    return false;
  }
  return true;
}

}  // namespace engine
