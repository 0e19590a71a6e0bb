#pragma once
/// The on-disk queue of analytics events (SQLite, WAL journal). Push commits before it returns, so
/// an event survives the process being killed right after; the sender reads the oldest events and
/// removes them once the collector has acknowledged them. The queue holds at most `capacity`
/// events: past that, new events are refused and counted as dropped (the count is kept on disk).
/// An event the disk refuses (a full disk) waits in memory, up to `unsavedCapacity` events, and is
/// written, in order, by the next call that finds room; past that cap, and whatever is still in
/// memory when the queue closes, is counted as dropped too.
/// Safe to use from the game thread and the sender thread at once.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsEventQueue.h"
#include "engine/platform/desktop/SqliteDatabase.h"

namespace engine {

class AnalyticsQueue final : public AnalyticsEventQueue {
 public:
  using Stored = StoredEvent;

  /// Opens the queue at `path`; a damaged file is moved aside and a new queue started.
  static std::unique_ptr<AnalyticsQueue> Open(const std::filesystem::path& path, int64_t capacity, std::string& error,
                                              int64_t unsavedCapacity = 1000);
  ~AnalyticsQueue() override;

  /// Commits the event, or keeps it in memory while the disk refuses it; false when it was dropped
  /// (the queue, or the memory for unsaved events, is full).
  bool Push(const AnalyticsEvent& event) override;
  /// Up to `max` of the oldest events on disk, oldest first.
  std::vector<Stored> Oldest(int max) override;
  /// Removes delivered events.
  bool Remove(const std::vector<int64_t>& seqs) override;
  /// Events on disk.
  int64_t Count() const override;
  /// Events waiting in memory for the disk to take them.
  int64_t Unsaved() const;
  int64_t Dropped() const override;
  int64_t Capacity() const { return _capacity; }

 private:
  struct Unwritten {
    std::string id, session, body;
    int64_t timeMs;
  };
  AnalyticsQueue() = default;
  bool Insert(const Unwritten& event);
  /// Writes the events kept in memory, oldest first, and a drop count the disk refused; false when
  /// the disk still refuses.
  bool WriteUnsaved();
  void Drop(int64_t events);

  mutable std::mutex _mutex;
  std::unique_ptr<SqliteDatabase> _db;
  std::unique_ptr<SqliteStatement> _insert, _oldest, _remove, _setDropped;
  int64_t _capacity = 0;
  int64_t _unsavedCapacity = 0;
  int64_t _count = 0;
  int64_t _dropped = 0;
  bool _droppedUnsaved = false;
  std::deque<Unwritten> _unsaved;
};

}  // namespace engine
