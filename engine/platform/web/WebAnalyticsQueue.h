#pragma once
/// The web's queue of analytics events, kept in one item of browser storage:
///   {"version": 1, "next": <seq>, "events": [{"seq": n, "id": "...", "body": "..."}, ...]}
/// Push stores the event before it returns, so it survives the tab being closed right after; events
/// leave the queue only once the collector acknowledged them. At most `capacity` events are kept
/// (browser storage is small: a few megabytes per site); past that, new events are refused and
/// counted as dropped, in an item of their own ("<item>.dropped"), so that a full queue is not
/// written out again for every event it refuses. A damaged item is moved aside to "<item>.damaged"
/// and a new queue started.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsEventQueue.h"
#include "engine/platform/web/BrowserStorage.h"

namespace engine::web {

class WebAnalyticsQueue final : public AnalyticsEventQueue {
 public:
  static constexpr const char* kDefaultItem = "tradesfolk.analytics";
  /// The page's capacity: a thousand events fit a site's share of browser storage many times over.
  static constexpr int64_t kBrowserCapacity = 1000;
  using Stored = StoredEvent;

  /// The queue kept in `storage` under `item`; `storage` must outlive it.
  WebAnalyticsQueue(BrowserStorage& storage, int64_t capacity, std::string item = kDefaultItem);

  /// Stores the event; false when the queue is full (counted as dropped) or the browser refused the
  /// write (logged; the event is not kept).
  bool Push(const AnalyticsEvent& event) override;
  /// Up to `max` of the oldest events, oldest first.
  std::vector<Stored> Oldest(int max) override;
  /// Removes delivered events; false when the browser refused the write (they are sent again later).
  bool Remove(const std::vector<int64_t>& seqs) override;
  int64_t Count() const override { return static_cast<int64_t>(_events.size()); }
  int64_t Dropped() const override { return _dropped; }
  int64_t Capacity() const { return _capacity; }

 private:
  void Load();
  bool Save(std::string& error);

  BrowserStorage& _storage;
  std::string _item;
  int64_t _capacity;
  int64_t _next = 1;
  int64_t _dropped = 0;
  std::vector<Stored> _events;
};

}  // namespace engine::web
