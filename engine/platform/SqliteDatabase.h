#pragma once
/// A thin owner of one SQLite connection, with prepared statements and the one recovery rule the
/// game's stores share: a file that SQLite cannot read as a database (corrupt, not a database,
/// unreadable) is moved aside, never written over, and a fresh one is started in its place.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool Ok() const { return _stmt != nullptr; }
  SqliteStatement& Bind(int index, int64_t value);
  SqliteStatement& Bind(int index, const std::string& value);
  SqliteStatement& BindNull(int index);
  /// Runs one step: true while a row is available.
  bool Step();
  /// Runs a statement that returns no rows; false on error.
  bool Run();
  void Reset();
  int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;
  int LastResult() const { return _lastResult; }

 private:
  sqlite3_stmt* _stmt = nullptr;
  int _lastResult = 0;
};

class SqliteDatabase {
 public:
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  /// Opens (creating if needed) the database at `path` and runs `schema`. A file that SQLite cannot
  /// read as a database (damaged, foreign, unreadable) is renamed to "<name>.corrupt-<time>" with a
  /// warning naming both paths, and a new database is created. A file that is merely in use (by
  /// another run of the game) is left alone. Null, with `error` set, when no database can be used.
  static std::unique_ptr<SqliteDatabase> OpenOrRecover(const std::filesystem::path& path, const std::string& schema,
                                                       const std::string& what, std::string& error);

  sqlite3* Handle() const { return _db; }
  bool Exec(const std::string& sql);
  std::string LastError() const;
  const std::filesystem::path& Path() const { return _path; }
  /// Where a damaged file was moved to on open, if it was.
  const std::filesystem::path& MovedAsideTo() const { return _movedAside; }

 private:
  SqliteDatabase() = default;
  static std::unique_ptr<SqliteDatabase> TryOpen(const std::filesystem::path& path, const std::string& schema,
                                                 std::string& error, int& code);
  sqlite3* _db = nullptr;
  std::filesystem::path _path;
  std::filesystem::path _movedAside;
};

}  // namespace engine
