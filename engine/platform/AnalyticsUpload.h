#pragma once
/// Sending a queue of analytics events to the collector, whatever carries the requests (the
/// desktop's HTTP thread, the page's fetch): the oldest events go as one POST body
///   {"session": "<this run>", "dropped": <events the queue refused>, "events": [<event>, ...]}
/// of at most `batchSize` events; a 2xx answer acknowledges the whole batch, which only then leaves
/// the queue (an event whose acknowledgement was lost goes again with the same id, and the collector
/// keeps one per id); a failure waits out a backoff before the next try. A collector going down is
/// reported once, and coming back once.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsConfig.h"
#include "engine/platform/AnalyticsEventQueue.h"
#include "engine/platform/Backoff.h"

namespace engine {

class AnalyticsUpload {
 public:
  struct Batch {
    std::string body;
    std::vector<int64_t> seqs;
  };

  /// Sends `queue` (which must outlive it) for the run `session`; `collector` names the collector
  /// in messages.
  AnalyticsUpload(AnalyticsEventQueue& queue, const AnalyticsConfig& config, std::string session,
                  std::string collector);

  /// The oldest events as one request; nothing when the queue is empty.
  std::optional<Batch> Next();
  /// The answer to `batch`: acknowledged, it leaves the queue; otherwise the failure is counted,
  /// `why` reported if it is the first of a run. Returns the seconds to wait before the next try
  /// (0 after a success).
  double Answered(const Batch& batch, bool acknowledged, const std::string& why);

  /// Safe to read from any thread.
  int64_t DeliveredEvents() const { return _delivered.load(); }
  int64_t FailedAttempts() const { return _failures.load(); }
  /// What the next failure waits.
  double BackoffSeconds() const { return _backoff.NextWait(); }

 private:
  AnalyticsEventQueue& _queue;
  int _batchSize;
  std::string _session;
  std::string _collector;
  Backoff _backoff;
  std::atomic<int64_t> _delivered{0};
  std::atomic<int64_t> _failures{0};
  bool _reportedDown = false;
};

}  // namespace engine
