/*
 * Keeps preferences in memory and carries changes to a database table in batches. Load fills the
 * inherited _values directly; afterwards each change updates memory at once and adds its key to
 * _pending, and Flush sends the pending keys' current values through WritePending in one
 * transaction. Pending keys are dropped only after a commit, so a failed Flush can simply be
 * repeated.
 */
#include "engine/platform/desktop/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The column list must match the CREATE statement in names and order, or ForeignReason rejects a
// version 0 file that holds the table. Raising the version makes files stamped 1 count as foreign,
// so they are moved aside and not upgraded.
const SqliteSchema kSchema{
    1,
    // WAL with a full sync: a commit is one write and one fsync of the log, and survives a power cut.
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;",
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);",
    {{"prefs", {"key", "int_value", "text_value"}}},
};
}

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& path) {
  std::string error;
  auto db = SqliteDatabase::OpenOrRecover(path, kSchema, "preference store", error);
  if (!db) {
    Log::Error(error + "; keeping preferences in memory for this run");
    return std::make_unique<MemoryPreferenceStore>();
  }
  if (db->ReadOnly()) Log::Error(error + "; the profile is read from it, and saving is retried at every change");
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(db)));
  store->Load();
  return store;
}

void SqlitePreferenceStore::Load() {
  SqliteStatement select(_db->Handle(), "SELECT key, int_value, text_value FROM prefs");
  while (select.Step()) {
    std::string key = select.Text(0);
    if (!select.IsNull(1)) {
      int64_t v = select.Int(1);
      // Integers are held as int32_t, so 2147483648, one past the maximum, is skipped here while
      // its row stays in the file.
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

bool SqlitePreferenceStore::WritePending() {
  sqlite3* h = _db->Handle();
  // Taking the write lock at the start makes a locked file fail here, before the first key is
  // written.
  if (!_db->Exec("BEGIN IMMEDIATE")) return false;
  SqliteStatement put(h, "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3)");
  SqliteStatement del(h, "DELETE FROM prefs WHERE key = ?1");
  bool ok = put.Ok() && del.Ok();
  for (auto key = _pending.begin(); ok && key != _pending.end(); ++key) {
    auto value = _values.find(*key);
    // A pending key that is absent from _values was deleted. Deleting a row that was never stored
    // also succeeds.
    if (value == _values.end()) {
      ok = del.Bind(1, *key).Run();
    } else if (std::holds_alternative<int32_t>(value->second)) {
      ok = put.Bind(1, *key).Bind(2, static_cast<int64_t>(std::get<int32_t>(value->second))).BindNull(3).Run();
    } else {
      ok = put.Bind(1, *key).BindNull(2).Bind(3, std::get<std::string>(value->second)).Run();
    }
    if (!ok) Log::Error("Preference '" + *key + "' could not be written: " + _db->LastError());
  }
  if (ok) ok = _db->Exec("COMMIT");
  // SQLite may already have rolled back on its own (a full disk does that): roll back only what is open.
  if (!ok && !sqlite3_get_autocommit(h)) _db->Exec("ROLLBACK");
  return ok;
}

void SqlitePreferenceStore::SetInt(const std::string& key, int32_t value) {
  MemoryPreferenceStore::SetInt(key, value);
  _pending.insert(key);
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
  MemoryPreferenceStore::SetString(key, value);
  _pending.insert(key);
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
  MemoryPreferenceStore::DeleteKey(key);
  _pending.insert(key);
}

bool SqlitePreferenceStore::Flush() {
  ++_flushes;
  if (_pending.empty()) return true;
  std::string reopenError;
  // On a writable connection the reopen returns true at once. An empty reopenError below therefore
  // means that WritePending failed and the database has the message.
  bool ok = _db->TryReopenWritable(kSchema, reopenError) && WritePending();
  if (!ok) {
    if (!_failing) {
      Log::Error("The profile at " + _db->Path().string() + " could not be saved (" +
                 (reopenError.empty() ? _db->LastError() : reopenError) +
                 "); the changes are kept and saved at the next change that can be written");
    }
    _failing = true;
    return false;
  }
  _pending.clear();
  if (_failing) Log::Info("The profile at " + _db->Path().string() + " is saved again");
  _failing = false;
  return true;
}

}  // namespace engine
