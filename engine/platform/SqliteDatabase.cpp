/*
 * Wraps a SQLite connection and its prepared statements, and checks a file's contents while
 * opening it. OpenOrRecover calls TryOpen; if that fails on an existing file that is not merely
 * busy, it renames the file with its journals and calls TryOpen once more. Statements borrow the
 * connection handle and are used in the order bind, step, read columns, reset.
 */
#include "engine/platform/SqliteDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
    Log::Error(std::string("SQLite: cannot prepare statement: ") + sqlite3_errmsg(db));
    _stmt = nullptr;
  }
}

// Finalizing a null statement does nothing, so a failed prepare needs no special case.
SqliteStatement::~SqliteStatement() { sqlite3_finalize(_stmt); }

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(_stmt, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may be gone before the
  // statement runs.
  sqlite3_bind_text(_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  sqlite3_bind_null(_stmt, index);
  return *this;
}

// The columns of a row can be read until the next Step, Run or Reset.
bool SqliteStatement::Step() {
  if (!_stmt) return false;
  _lastResult = sqlite3_step(_stmt);
  return _lastResult == SQLITE_ROW;
}

bool SqliteStatement::Run() {
  if (!_stmt) return false;
  _lastResult = sqlite3_step(_stmt);
  // Resetting at once ends the statement's hold on the database and lets it be bound and run
  // again; cleared parameters read as NULL until bound.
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
  const unsigned char* text = sqlite3_column_text(_stmt, column);
  // The size is asked for after the text, because fetching the text may convert the value and
  // change its byte count. Using the size keeps embedded zero bytes.
  int size = sqlite3_column_bytes(_stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

SqliteDatabase::~SqliteDatabase() {
  // The v2 close tolerates statements that are still open: the connection is released when the
  // last of them is finalized.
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

std::unique_ptr<SqliteDatabase> SqliteDatabase::TryOpen(const std::filesystem::path& path, const std::string& schema,
                                                        std::string& error, int& code) {
  std::unique_ptr<SqliteDatabase> db(new SqliteDatabase());
  db->_path = path;
  int rc = sqlite3_open_v2(path.string().c_str(), &db->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  code = rc;
  if (rc != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails; it carries the message, and the
    // destructor closes it on return.
    error = db->_db ? sqlite3_errmsg(db->_db) : sqlite3_errstr(rc);
    return nullptr;
  }
  // A lock held by another connection is waited for up to 2000 ms before a call gives up as busy.
  sqlite3_busy_timeout(db->_db, 2000);
  // Reading the schema and checking the pages is what reveals a damaged or foreign file.
  char* message = nullptr;
  rc = sqlite3_exec(db->_db, ("PRAGMA quick_check;" + schema).c_str(), nullptr, nullptr, &message);
  code = rc;
  if (rc != SQLITE_OK) {
    error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return nullptr;
  }
  // The exec above has no row callback, so damage that quick_check reports as rows goes unseen
  // there. This second run reads the first row, which is "ok" for a sound database.
  SqliteStatement check(db->_db, "PRAGMA quick_check");
  if (check.Step() && check.Text(0) != "ok") {
    code = SQLITE_CORRUPT;
    error = "integrity check failed: " + check.Text(0);
    return nullptr;
  }
  return db;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenOrRecover(const std::filesystem::path& path, const std::string& schema,
                                                              const std::string& what, std::string& error) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::string openError;
  int code = SQLITE_OK;
  if (auto db = TryOpen(path, schema, openError, code)) return db;
  // With no file at the path there is nothing to move aside, so the failure is final.
  if (!std::filesystem::exists(path, ec)) {
    error = "cannot create " + what + " at " + path.string() + ": " + openError;
    return nullptr;
  }
  // The low byte of an extended result code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff
  // gives 5, SQLITE_BUSY.
  int primary = code & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    error = "the " + what + " at " + path.string() + " is in use by another run of the game";
    return nullptr;
  }
  // Keep the damaged file (and its journals) for inspection; never write over it.
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
  std::filesystem::path aside = path;
  aside += std::string(".corrupt-") + stamp;
  // The stamp has a resolution of one second, so a name already taken gets "-1", then "-2", until
  // a free one is found.
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = path;
    aside += std::string(".corrupt-") + stamp + "-" + std::to_string(n);
  }
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    error = what + " at " + path.string() + " is unreadable (" + openError + ") and cannot be moved aside: " + ec.message();
    return nullptr;
  }
  // Left behind, an old journal could be taken for the new database's own. Each keeps its suffix
  // after the new name, so SQLite still finds it beside the moved file.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path side = path;
    side += suffix;
    if (std::filesystem::exists(side, ec)) {
      std::filesystem::path sideAside = aside;
      sideAside += suffix;
      std::filesystem::rename(side, sideAside, ec);
    }
  }
  Log::Warning("The " + what + " at " + path.string() + " is unreadable (" + openError + "); moved it aside to " +
               aside.string() + " and started a new one");
  auto db = TryOpen(path, schema, openError, code);
  if (!db) {
    error = "cannot create " + what + " at " + path.string() + ": " + openError;
    return nullptr;
  }
  db->_movedAside = aside;
  return db;
}

}  // namespace engine
