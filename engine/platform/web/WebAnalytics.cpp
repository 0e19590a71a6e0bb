/*
 * Moves events from a persistent queue to the collector one batch at a time. The event calls end
 * in Push, which queues and then tries SendNext; the answer comes back to OnAnswer, which removes
 * the batch and sends the next, or schedules a retry. `_busy` spans both the request and the retry
 * wait, so a new event cannot start a second request or cut the backoff short.
 */
#include "engine/platform/web/WebAnalytics.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::web {

WebAnalytics::WebAnalytics(BrowserStorage& storage, BrowserNetwork& network, WebAnalyticsConfig config)
    : _config(std::move(config)),
      _queue(storage, _config.queueCapacity),
      _network(network),
      _alive(std::make_shared<WebAnalytics*>(this)),
      _backoff(_config.minBackoffSeconds) {}

WebAnalytics::~WebAnalytics() { Shutdown(); }

void WebAnalytics::Initialize() {
  if (_initialized) return;
  _initialized = true;
  SendNext();  // what earlier page loads left queued
}

// Dropping the token also silences an answer still in flight: its batch is not removed, even if
// acknowledged, and stays queued.
void WebAnalytics::Shutdown() {
  _stopped = true;
  _alive.reset();
}

void WebAnalytics::Push(const AnalyticsEvent& event) {
  // The page's console is where a developer (or a test) sees what the game reports.
  if (event.kind == "progression") {
    Log::Info("Analytics: " + event.status + " \"" + event.text + "\"");
  } else {
    Log::Debug("Analytics: " + event.kind + " \"" + event.text + "\"");
  }
  _queue.Push(event);
  SendNext();
}

void WebAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& text) {
  Push(_factory.Progression(status, text));
}

void WebAnalytics::DesignEvent(const std::string& text, float value) { Push(_factory.Design(text, value)); }

void WebAnalytics::DesignEvent(const std::string& text, const std::map<std::string, std::string>& fields, bool merge) {
  Push(_factory.Design(text, fields, merge));
}

void WebAnalytics::SendNext() {
  if (!_initialized || _stopped || _busy || _config.collectorUrl.empty()) return;
  std::vector<WebAnalyticsQueue::Stored> batch = _queue.Oldest(_config.batchSize);
  if (batch.empty()) return;
  PostRequest request;
  request.url = _config.collectorUrl;
  request.apiKey = _config.apiKey;
  request.timeoutSeconds = _config.requestTimeoutSeconds;
  request.body = AnalyticsEventFactory::BatchBody(Session(), _queue.Dropped(), batch);
  // Events can join the queue during the request, so the batch is remembered by its sequence
  // numbers.
  std::vector<int64_t> seqs;
  for (const WebAnalyticsQueue::Stored& stored : batch) seqs.push_back(stored.seq);
  _busy = true;
  std::weak_ptr<WebAnalytics*> alive = _alive;
  _network.Post(request, [alive, seqs = std::move(seqs)](const PostResult& result) {
    if (auto self = alive.lock()) (*self)->OnAnswer(seqs, result);
  });
}

void WebAnalytics::OnAnswer(const std::vector<int64_t>& seqs, const PostResult& result) {
  if (result.Acknowledged()) {
    if (_queue.Remove(seqs)) _delivered += static_cast<int64_t>(seqs.size());
    if (_reportedDown) Log::Info("Analytics: the collector at " + _config.collectorUrl + " takes events again");
    _reportedDown = false;
    _backoff = _config.minBackoffSeconds;
    // Cleared first, or SendNext would return at once.
    _busy = false;
    SendNext();
    return;
  }
  ++_failures;
  // Warns once per outage; an acknowledged batch re-arms the warning.
  if (!_reportedDown) {
    _reportedDown = true;
    std::string why = result.status ? "answered " + std::to_string(result.status) : result.error;
    Log::Warning("Analytics: the collector at " + _config.collectorUrl + " did not take events (" + why +
                 "); they stay queued and are retried");
  }
  // The wait is taken before doubling: with the default limits, failures in a row wait 0.25, 0.5,
  // 1, 2, 4, 8, 16 and then 30 seconds, because 32 is capped.
  const double wait = _backoff;
  _backoff = std::min(_backoff * 2.0, _config.maxBackoffSeconds);
  std::weak_ptr<WebAnalytics*> alive = _alive;
  _network.After(wait, [alive] {
    if (auto self = alive.lock()) {
      (*self)->_busy = false;
      (*self)->SendNext();
    }
  });
}

}  // namespace engine::web
