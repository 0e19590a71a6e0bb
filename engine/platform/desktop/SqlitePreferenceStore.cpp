#include "engine/platform/desktop/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {
const SqliteSchema kSchema{
    1,
    // WAL with a full sync: a commit is one write and one fsync of the log, and survives a power cut.
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;",
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);",
    {{"prefs", {"key", "int_value", "text_value"}}},
};

const char* TypeName(int sqliteType) {
  switch (sqliteType) {
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_BLOB: return "a blob";
    case SQLITE_TEXT: return "a text in the integer column";
    case SQLITE_NULL: return "no value";
    default: return "an integer in the text column";
  }
}
}  // namespace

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
    const int intType = select.Type(1), textType = select.Type(2);
    if (intType == SQLITE_INTEGER) {
      int64_t v = select.Int(1);
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        Log::Warning("Preference '" + key + "' holds " + std::to_string(v) + ", outside 32 bits; ignored");
        continue;
      }
      _values[key] = static_cast<int32_t>(v);
    } else if (intType == SQLITE_NULL && textType == SQLITE_TEXT) {
      _values[key] = select.Text(2);
    } else {
      // A real number, a blob, or text where the integer belongs: another program wrote it, and
      // reading it as a number would make up a value the game never stored.
      Log::Warning("Preference '" + key + "' holds " + TypeName(intType == SQLITE_NULL ? textType : intType) +
                   ", neither an integer nor a text; it reads as the default");
    }
  }
}

bool SqlitePreferenceStore::WriteChanged(const std::set<std::string>& changed) {
  sqlite3* h = _db->Handle();
  if (!_db->Exec("BEGIN IMMEDIATE")) return false;
  SqliteStatement put(h, "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3)");
  SqliteStatement del(h, "DELETE FROM prefs WHERE key = ?1");
  bool ok = put.Ok() && del.Ok();
  for (auto key = changed.begin(); ok && key != changed.end(); ++key) {
    auto value = _values.find(*key);
    if (value == _values.end()) {
      ok = del.Bind(1, *key).Run();
    } else if (std::holds_alternative<int32_t>(value->second)) {
      ok = put.Bind(1, *key).Bind(2, static_cast<int64_t>(std::get<int32_t>(value->second))).BindNull(3).Run();
    } else {
      ok = put.Bind(1, *key).BindNull(2).Bind(3, std::get<std::string>(value->second)).Run();
    }
  }
  if (ok) ok = _db->Exec("COMMIT");
  // SQLite may already have rolled back on its own (a full disk does that): roll back only what is open.
  if (!ok && !sqlite3_get_autocommit(h)) _db->Exec("ROLLBACK");
  return ok;
}

bool SqlitePreferenceStore::Write(const std::set<std::string>& changed, std::string& error) {
  std::string reopenError;
  if (_db->TryReopenWritable(kSchema, reopenError) && WriteChanged(changed)) return true;
  error = reopenError.empty() ? _db->LastError() : reopenError;
  return false;
}

}  // namespace engine
