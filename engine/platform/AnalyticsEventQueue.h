#pragma once
/// Where a platform keeps analytics events until the collector has them (a SQLite file, an item of
/// browser storage): oldest first, removed only once delivered, at most a capacity of them with
/// what is refused past it counted as dropped.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsClient.h"

namespace engine {

struct StoredEvent {
  int64_t seq;
  std::string id;
  std::string body;  // the event as JSON
};

class AnalyticsEventQueue {
 public:
  virtual ~AnalyticsEventQueue() = default;
  /// Keeps the event; false when it was dropped.
  virtual bool Push(const AnalyticsEvent& event) = 0;
  /// Up to `max` of the oldest events, oldest first.
  virtual std::vector<StoredEvent> Oldest(int max) = 0;
  /// Removes delivered events; false when that could not be stored (they are sent again later).
  virtual bool Remove(const std::vector<int64_t>& seqs) = 0;
  virtual int64_t Count() const = 0;
  virtual int64_t Dropped() const = 0;
};

}  // namespace engine
