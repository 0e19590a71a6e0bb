#include "engine/platform/desktop/AnalyticsQueue.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
const SqliteSchema kSchema{
    1,
    "PRAGMA journal_mode=WAL;"
    // In WAL mode a commit at NORMAL survives the process being killed (the OS keeps the write);
    // only a power cut can lose the newest events, which is acceptable for analytics and keeps a
    // commit in the tens of microseconds.
    "PRAGMA synchronous=NORMAL;"
    // One connection, shared by the game and the sender under a mutex: no other process needs
    // the file, and exclusive locking spares every commit its file-lock calls.
    "PRAGMA locking_mode=EXCLUSIVE;",
    // Ids are 128 random bits; an index on them would only add a page write to every commit. The
    // row id keeps the order (a plain INTEGER PRIMARY KEY: AUTOINCREMENT would write a second
    // table on every insert).
    "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY, id TEXT NOT NULL,"
    " session TEXT NOT NULL, time_ms INTEGER NOT NULL, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO meta(key, value) VALUES('dropped', 0);",
    {{"events", {"seq", "id", "session", "time_ms", "body"}}, {"meta", {"key", "value"}}},
};
}

std::unique_ptr<AnalyticsQueue> AnalyticsQueue::Open(const std::filesystem::path& path, int64_t capacity,
                                                     std::string& error) {
  auto db = SqliteDatabase::OpenOrRecover(path, kSchema, "analytics queue", error);
  if (!db) return nullptr;
  // A queue that can only be read cannot remove what it delivers: leave the file, and its events,
  // for a run that can write it.
  if (db->ReadOnly()) return nullptr;
  std::unique_ptr<AnalyticsQueue> q(new AnalyticsQueue());
  q->_capacity = capacity;
  q->_db = std::move(db);
  sqlite3* h = q->_db->Handle();
  q->_insert =
      std::make_unique<SqliteStatement>(h, "INSERT INTO events(id, session, time_ms, body) VALUES(?1, ?2, ?3, ?4)");
  q->_oldest = std::make_unique<SqliteStatement>(h, "SELECT seq, id, body FROM events ORDER BY seq LIMIT ?1");
  q->_remove = std::make_unique<SqliteStatement>(h, "DELETE FROM events WHERE seq = ?1");
  q->_addDropped = std::make_unique<SqliteStatement>(h, "UPDATE meta SET value = value + 1 WHERE key = 'dropped'");
  SqliteStatement count(h, "SELECT COUNT(*) FROM events");
  if (count.Step()) q->_count = count.Int(0);
  SqliteStatement dropped(h, "SELECT value FROM meta WHERE key = 'dropped'");
  if (dropped.Step()) q->_dropped = dropped.Int(0);
  return q;
}

AnalyticsQueue::~AnalyticsQueue() {
  std::lock_guard lock(_mutex);
  _insert.reset();
  _oldest.reset();
  _remove.reset();
  _addDropped.reset();
  if (_db) _db->Exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

bool AnalyticsQueue::Push(const AnalyticsEvent& event) {
  std::lock_guard lock(_mutex);
  if (_count >= _capacity) {
    ++_dropped;
    _addDropped->Run();
    return false;
  }
  _insert->Bind(1, event.id).Bind(2, event.session).Bind(3, event.timeMs).Bind(4, event.ToJson());
  if (!_insert->Run()) {
    Log::Error("Analytics event could not be queued: " + _db->LastError());
    return false;
  }
  ++_count;
  return true;
}

std::vector<AnalyticsQueue::Stored> AnalyticsQueue::Oldest(int max) {
  std::lock_guard lock(_mutex);
  std::vector<Stored> out;
  _oldest->Bind(1, static_cast<int64_t>(max));
  while (_oldest->Step()) out.push_back(Stored{_oldest->Int(0), _oldest->Text(1), _oldest->Text(2)});
  _oldest->Reset();
  return out;
}

bool AnalyticsQueue::Remove(const std::vector<int64_t>& seqs) {
  std::lock_guard lock(_mutex);
  if (!_db->Exec("BEGIN")) return false;
  int64_t removed = 0;
  for (int64_t seq : seqs) {
    if (!_remove->Bind(1, seq).Run()) {
      _db->Exec("ROLLBACK");
      return false;
    }
    removed += sqlite3_changes(_db->Handle());
  }
  if (!_db->Exec("COMMIT")) {
    _db->Exec("ROLLBACK");
    return false;
  }
  _count -= removed;
  return true;
}

int64_t AnalyticsQueue::Count() const {
  std::lock_guard lock(_mutex);
  return _count;
}

int64_t AnalyticsQueue::Dropped() const {
  std::lock_guard lock(_mutex);
  return _dropped;
}

}  // namespace engine
