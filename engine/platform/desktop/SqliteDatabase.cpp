/*
 * Wraps SQLite connections and prepared statements, and decides what happens to a database file
 * that cannot be opened normally. OpenOrRecover drives it: TryOpen opens the file, checks its
 * pages, asks ForeignReason whether it belongs to the schema and only then runs the setup SQL. The
 * failure class it reports selects between giving up, reading without writing, and moving the file
 * aside. A connection that had to be opened read-only can later be exchanged for a writable one by
 * TryReopenWritable. Statements are bound from index 1, stepped, then read by column from index 0.
 */
#include "engine/platform/desktop/SqliteDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
    // _stmt stays null after a failure, which Ok reports and which makes Step and Run return
    // false.
    Log::Error(std::string("SQLite: cannot prepare statement: ") + sqlite3_errmsg(db));
    _stmt = nullptr;
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(_stmt); }

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(_stmt, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::string& value) {
  sqlite3_bind_text(_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  sqlite3_bind_null(_stmt, index);
  return *this;
}

bool SqliteStatement::Step() {
  if (!_stmt) return false;
  // A false result means either the end of the rows or an error; LastResult tells them apart,
  // being SQLITE_DONE at the end.
  _lastResult = sqlite3_step(_stmt);
  return _lastResult == SQLITE_ROW;
}

bool SqliteStatement::Run() {
  if (!_stmt) return false;
  _lastResult = sqlite3_step(_stmt);
  // The outcome is stored before the reset, which leaves the statement ready for the next set of
  // bindings; WritePending runs one statement for many keys this way.
  sqlite3_reset(_stmt);
  sqlite3_clear_bindings(_stmt);
  return _lastResult == SQLITE_DONE || _lastResult == SQLITE_ROW;
}

void SqliteStatement::Reset() {
  if (!_stmt) return;
  sqlite3_reset(_stmt);
  sqlite3_clear_bindings(_stmt);
}

int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(_stmt, column); }

std::string SqliteStatement::Text(int column) const {
  // The text must be fetched before its size, because fetching may convert the value and change
  // the byte count. A NULL column gives a null pointer and so an empty string; IsNull
  // distinguishes the two.
  const unsigned char* text = sqlite3_column_text(_stmt, column);
  int size = sqlite3_column_bytes(_stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

SqliteDatabase::~SqliteDatabase() {
  if (_db) sqlite3_close_v2(_db);
}

bool SqliteDatabase::Exec(const std::string& sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    Log::Error("SQLite (" + _path.string() + "): " + (message ? message : "error"));
    sqlite3_free(message);
    return false;
  }
  return true;
}

std::string SqliteDatabase::LastError() const { return _db ? sqlite3_errmsg(_db) : "no database"; }

namespace {

// Only SQLite's own verdict on the bytes counts as damage; a full disk, a missing permission or an
// I/O error says nothing about the file and must never cost the player their save.
bool IsDamage(int code) {
  // An extended code carries its primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 &
  // 0xff is 10, SQLITE_IOERR, which is not damage.
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsBusy(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A URI that opens the file without taking locks or reading journals: the last way to read a save
// on a medium where even the shared-memory file cannot be made.
std::string ImmutableUri(const std::filesystem::path& path) {
  std::string uri = "file:";
  for (char c : std::filesystem::absolute(path).string()) {
    // These characters have a meaning in a URI and would cut or alter the path, so 'a#b.db'
    // becomes 'a%23b.db'. The buffer holds the percent sign, two digits and the terminator.
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// The first row of a one-column query, or the error code of preparing or stepping it.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    // Finding no row is not an error: out keeps what the caller put there.
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

std::string SqliteDatabase::ForeignReason(const SqliteSchema& schema) {
  std::string version;
  QueryText(_db, "PRAGMA user_version", version);
  // A matching version is accepted without looking at the tables.
  if (version == std::to_string(schema.version)) return "";
  if (version != "0") {
    return "it is marked as version " + version + " of another program or game version, not version " +
           std::to_string(schema.version);
  }
  // Version 0: a new file, one written before versions were recorded, or another program's.
  std::vector<std::string> tables;
  {
    SqliteStatement list(_db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (list.Step()) tables.push_back(list.Text(0));
  }
  // Only tables present in the file are checked, so a new file with none passes, and so does one
  // that lacks some of the schema's tables.
  for (const auto& table : tables) {
    auto expected = schema.tables.find(table);
    if (expected == schema.tables.end()) return "it holds a table '" + table + "' that is not the store's";
    std::vector<std::string> columns;
    SqliteStatement info(_db, ("PRAGMA table_info(\"" + table + "\")").c_str());
    while (info.Step()) columns.push_back(info.Text(1));
    if (columns != expected->second) {
      return "its table '" + table + "' has the columns (" + Joined(columns) + "), not (" + Joined(expected->second) +
             ")";
    }
  }
  return "";
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::TryOpen(const std::filesystem::path& path, const SqliteSchema& schema,
                                                        bool readOnly, std::string& error, Failure& failure) {
  std::unique_ptr<SqliteDatabase> db(new SqliteDatabase());
  db->_path = path;
  db->_readOnly = readOnly;
  // Returning null also destroys db and closes its handle, which SQLite may hand out even when
  // opening fails. The message is taken by value, so it outlives the handle that produced it.
  auto fail = [&](int code, std::string message) -> std::unique_ptr<SqliteDatabase> {
    failure = IsDamage(code) ? Failure::Damaged : IsBusy(code) ? Failure::Busy : Failure::Other;
    error = std::move(message);
    return nullptr;
  };
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_FULLMUTEX;
  int rc = sqlite3_open_v2(path.string().c_str(), &db->_db, flags, nullptr);
  if (rc != SQLITE_OK) return fail(rc, db->_db ? sqlite3_errmsg(db->_db) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(db->_db, 2000);
  // Checking the pages is what reveals a damaged file; it only reads.
  std::string verdict = "ok";
  rc = QueryText(db->_db, "PRAGMA quick_check", verdict);
  if (rc != SQLITE_OK && readOnly && !IsDamage(rc)) {
    // Read-only with no room or right to make the WAL's shared-memory file: read the file as it stands.
    sqlite3_close_v2(db->_db);
    db->_db = nullptr;
    rc = sqlite3_open_v2(ImmutableUri(path).c_str(), &db->_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) rc = QueryText(db->_db, "PRAGMA quick_check", verdict);
  }
  if (rc != SQLITE_OK) return fail(rc, db->_db ? sqlite3_errmsg(db->_db) : sqlite3_errstr(rc));
  // The check can run without error and still report faults in its result row, so that case is
  // given SQLITE_CORRUPT to be classed as Damaged.
  if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + verdict);
  // This has to come before the setup SQL, which would otherwise add tables and a version to
  // another program's file.
  if (std::string why = db->ForeignReason(schema); !why.empty()) {
    failure = Failure::Foreign;
    error = "not this game's file: " + why;
    return nullptr;
  }
  if (readOnly) return db;
  char* message = nullptr;
  std::string setup = schema.pragmas + schema.create + "PRAGMA user_version=" + std::to_string(schema.version) + ";";
  rc = sqlite3_exec(db->_db, setup.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return fail(rc, text);
  }
  return db;
}

bool SqliteDatabase::TryReopenWritable(const SqliteSchema& schema, std::string& error) {
  if (!_readOnly) return true;
  Failure failure = Failure::None;
  auto fresh = TryOpen(_path, schema, false, error, failure);
  if (!fresh) return false;
  // After the swap, fresh holds the old read-only handle and closes it on return. Pointers taken
  // from Handle before this call, and statements prepared on them, belong to the old connection,
  // so the handle must be fetched again.
  std::swap(_db, fresh->_db);
  _readOnly = false;
  return true;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenOrRecover(const std::filesystem::path& path,
                                                              const SqliteSchema& schema, const std::string& what,
                                                              std::string& error) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::string openError;
  Failure failure = Failure::None;
  if (auto db = TryOpen(path, schema, false, openError, failure)) return db;
  if (failure == Failure::Busy) {
    error = "the " + what + " at " + path.string() + " is in use by another run of the game";
    return nullptr;
  }
  bool exists = std::filesystem::exists(path, ec);
  // Only a file that exists and was classed Damaged or Foreign gets past this block to be renamed.
  if (failure == Failure::Other || !exists) {
    // The file may be perfectly healthy: keep it where it is and read what can be read.
    std::string readError;
    Failure readFailure = Failure::None;
    if (exists) {
      if (auto db = TryOpen(path, schema, true, readError, readFailure)) {
        // The error text is filled although a database is returned, so a caller has to tell this
        // case by the result and ReadOnly, not by error alone.
        error = "the " + what + " at " + path.string() + " cannot be written (" + openError +
                "); it is kept as it is and read only";
        return db;
      }
    }
    error = std::string(exists ? "cannot open " : "cannot create ") + what + " at " + path.string() + ": " + openError;
    return nullptr;
  }
  // Keep the damaged or foreign file (and its journals) for inspection; never write over it.
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
  std::filesystem::path aside = path;
  aside += std::string(".corrupt-") + stamp;
  // Two recoveries within one second share a stamp, so '-1', '-2' and so on are tried until the
  // name is free; the rename could otherwise replace the earlier copy.
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = path;
    aside += std::string(".corrupt-") + stamp + "-" + std::to_string(n);
  }
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    error =
        what + " at " + path.string() + " is unreadable (" + openError + ") and cannot be moved aside: " + ec.message();
    return nullptr;
  }
  // SQLite finds journals by the database's name plus a suffix. Renaming them to match keeps them
  // paired with the moved file and keeps the new database from meeting a stale one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path side = path;
    side += suffix;
    if (std::filesystem::exists(side, ec)) {
      std::filesystem::path sideAside = aside;
      sideAside += suffix;
      std::filesystem::rename(side, sideAside, ec);
    }
  }
  Log::Warning("The " + what + " at " + path.string() + " is " + (failure == Failure::Foreign ? "" : "damaged: ") +
               openError + "; moved it aside to " + aside.string() + " and started a new one");
  auto db = TryOpen(path, schema, false, openError, failure);
  if (!db) {
    error = "cannot create " + what + " at " + path.string() + ": " + openError;
    return nullptr;
  }
  db->_movedAside = aside;
  return db;
}

}  // namespace engine
