#pragma once
/// A thin owner of one SQLite connection, with prepared statements and the one recovery rule the
/// game's stores share: a file that is damaged (SQLite reports it malformed or not a database) or
/// that belongs to another program is moved aside, never written over, and a fresh one is started in
/// its place. Any other failure (a full disk, a missing permission, a read-only folder) leaves the
/// file where it is and opens it read-only when it can be read at all.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

/// What a store expects of its file: its own version in `user_version`, the tables with their
/// columns, and the statements that set the connection up and create the tables.
struct SqliteSchema {
  int version = 1;
  /// Connection settings (journal mode, sync); run only on a file known to be the store's own.
  std::string pragmas;
  /// CREATE TABLE IF NOT EXISTS … statements.
  std::string create;
  /// Every table of the store with its column names, in order: a file whose tables of these names
  /// have other columns is another program's.
  std::map<std::string, std::vector<std::string>> tables;
};

class SqliteDatabase {
 public:
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  /// Opens (creating if needed) the database at `path` and sets up `schema`. A damaged file, or one
  /// that is not this store's (another version in `user_version`, or tables of the same names with
  /// other columns), is renamed to "<name>.corrupt-<time>" with a warning naming both paths and why,
  /// and a new database is created. A file that is in use by another run is left alone (null). Any
  /// other failure leaves the file in place: it is opened read-only when it can be read (see
  /// ReadOnly, with the reason in `error`), else null with `error` set.
  static std::unique_ptr<SqliteDatabase> OpenOrRecover(const std::filesystem::path& path, const SqliteSchema& schema,
                                                       const std::string& what, std::string& error);
  /// Tries once more to open the file read-write (after a full disk was freed, say); true when the
  /// connection is now writable. Never moves the file.
  bool TryReopenWritable(const SqliteSchema& schema, std::string& error);

  sqlite3* Handle() const { return _db; }
  bool Exec(const std::string& sql);
  std::string LastError() const;
  const std::filesystem::path& Path() const { return _path; }
  /// Where a damaged file was moved to on open, if it was.
  const std::filesystem::path& MovedAsideTo() const { return _movedAside; }
  /// True when the file could only be opened for reading: writes fail until TryReopenWritable.
  bool ReadOnly() const { return _readOnly; }

 private:
  enum class Failure { None, Damaged, Foreign, Busy, Other };
  SqliteDatabase() = default;
  static std::unique_ptr<SqliteDatabase> TryOpen(const std::filesystem::path& path, const SqliteSchema& schema,
                                                 bool readOnly, std::string& error, Failure& failure);
  static std::unique_ptr<SqliteDatabase> TryOpenReadOnly(const std::filesystem::path& path, const SqliteSchema& schema,
                                                         std::string& error);
  /// Empty when the open file is the store's own (or new); else why it is not.
  std::string ForeignReason(const SqliteSchema& schema);
  sqlite3* _db = nullptr;
  std::filesystem::path _path;
  std::filesystem::path _movedAside;
  bool _readOnly = false;
};

}  // namespace engine
