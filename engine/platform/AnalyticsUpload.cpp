/*
 * Turns queued events into JSON request bodies and settles the queue by the answers. Next only
 * reads the queue, so calling it again before Answered yields the same oldest events. Answered
 * removes the batch or leaves it queued, and returns the wait before the next try.
 */
#include "engine/platform/AnalyticsUpload.h"

#include "engine/core/Log.h"

namespace engine {

AnalyticsUpload::AnalyticsUpload(AnalyticsEventQueue& queue, const AnalyticsConfig& config, std::string session,
                                 std::string collector)
    : _queue(queue),
      _batchSize(config.batchSize),
      _session(std::move(session)),
      _collector(std::move(collector)),
      _backoff(config.minBackoffSeconds, config.maxBackoffSeconds) {}

std::optional<AnalyticsUpload::Batch> AnalyticsUpload::Next() {
  std::vector<StoredEvent> events = _queue.Oldest(_batchSize);
  if (events.empty()) return std::nullopt;
  Batch batch;
  batch.body = "{\"session\":\"" + _session + "\",\"dropped\":" + std::to_string(_queue.Dropped()) + ",\"events\":[";
  for (size_t i = 0; i < events.size(); ++i) {
    if (i) batch.body += ',';
    // Event bodies are spliced in as they are, so each must already be a JSON value.
    batch.body += events[i].body;
    batch.seqs.push_back(events[i].seq);
  }
  batch.body += "]}";
  return batch;
}

double AnalyticsUpload::Answered(const Batch& batch, bool acknowledged, const std::string& why) {
  if (acknowledged) {
    // Events count as delivered only when the queue confirms their removal.
    if (_queue.Remove(batch.seqs)) _delivered += static_cast<int64_t>(batch.seqs.size());
    if (_reportedDown) Log::Info("Analytics: the collector at " + _collector + " takes events again");
    _reportedDown = false;
    _backoff.Succeeded();
    return 0.0;
  }
  ++_failures;
  if (!_reportedDown) {
    _reportedDown = true;
    Log::Warning("Analytics: the collector at " + _collector + " did not take events (" + why +
                 "); they stay queued and are retried");
  }
  // With a minimum of 5 and a maximum of 30, successive failures return 5, 10, 20, 30, 30.
  return _backoff.Failed();
}

}  // namespace engine
