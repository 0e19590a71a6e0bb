#pragma once
/// The on-disk queue of analytics events (SQLite, WAL journal). Push commits before it returns, so
/// an event survives the process being killed right after; the sender reads the oldest events and
/// removes them once the collector has acknowledged them. The queue holds at most `capacity`
/// events: past that, new events are refused and counted as dropped (the count is kept on disk).
/// Safe to use from the game thread and the sender thread at once.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/desktop/SqliteDatabase.h"

namespace engine {

class AnalyticsQueue {
 public:
  struct Stored {
    int64_t seq;
    std::string id;
    std::string body;  // the event as JSON
  };

  /// Opens the queue at `path`; a damaged file is moved aside and a new queue started.
  static std::unique_ptr<AnalyticsQueue> Open(const std::filesystem::path& path, int64_t capacity, std::string& error);
  ~AnalyticsQueue();

  /// Commits the event; false when the queue is full (the event is counted as dropped) or the
  /// write failed (logged).
  bool Push(const AnalyticsEvent& event);
  /// Up to `max` of the oldest events, oldest first.
  std::vector<Stored> Oldest(int max);
  /// Removes delivered events.
  bool Remove(const std::vector<int64_t>& seqs);
  int64_t Count() const;
  int64_t Dropped() const;
  int64_t Capacity() const { return _capacity; }

 private:
  AnalyticsQueue() = default;
  mutable std::mutex _mutex;
  std::unique_ptr<SqliteDatabase> _db;
  std::unique_ptr<SqliteStatement> _insert, _oldest, _remove, _addDropped;
  int64_t _capacity = 0;
  int64_t _count = 0;
  int64_t _dropped = 0;
};

}  // namespace engine
