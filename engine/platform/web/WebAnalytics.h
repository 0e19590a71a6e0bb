#pragma once
/// The web analytics client: every event is stored in the browser-storage queue before the call
/// returns, then sent to the collector with the same protocol as the desktop's sender (POST of
///   {"session": "<this run>", "dropped": <refused events>, "events": [<event>, ...]}
/// oldest first, at most `batchSize` events; any 2xx acknowledges the batch, which only then leaves
/// the queue; failures are retried with exponential backoff). One request is in flight at a time.
/// Without a collector the events stay queued, up to the queue's capacity, for a later page load.
/// The browser calls back on the main thread, so nothing here needs a lock.

#include <memory>
#include <string>

#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/web/BrowserNetwork.h"
#include "engine/platform/web/WebAnalyticsQueue.h"

namespace engine::web {

struct WebAnalyticsConfig {
  /// "http://host:port/path" or a path on the page's own origin ("/events"); empty keeps every event queued.
  std::string collectorUrl;
  std::string apiKey;
  int64_t queueCapacity = 1000;
  int batchSize = 100;
  double minBackoffSeconds = 0.25;
  double maxBackoffSeconds = 30.0;
  /// Each POST's deadline, as the desktop sender's.
  double requestTimeoutSeconds = 5.0;
};

class WebAnalytics final : public AnalyticsClient {
 public:
  /// Sends through `network` and queues in `storage`; both must outlive the client.
  WebAnalytics(BrowserStorage& storage, BrowserNetwork& network, WebAnalyticsConfig config);
  ~WebAnalytics() override;

  void Initialize() override;
  bool IsInitialized() const override { return _initialized; }
  void ProgressionEvent(ProgressionStatus status, const std::string& text) override;
  void DesignEvent(const std::string& text, float value) override;
  void DesignEvent(const std::string& text, const std::map<std::string, std::string>& fields, bool merge) override;
  /// Stops sending; what is queued stays in browser storage for the next page load.
  void Shutdown() override;

  WebAnalyticsQueue& Queue() { return _queue; }
  const std::string& Session() const { return _factory.Session(); }
  int64_t DeliveredEvents() const { return _delivered; }
  int64_t FailedAttempts() const { return _failures; }
  /// The delay before the next try after a failure (the backoff in force).
  double BackoffSeconds() const { return _backoff; }

 private:
  void Push(const AnalyticsEvent& event);
  /// Sends the oldest batch unless a request or a retry is already on its way.
  void SendNext();
  void OnAnswer(const std::vector<int64_t>& seqs, const PostResult& result);

  WebAnalyticsConfig _config;
  WebAnalyticsQueue _queue;
  BrowserNetwork& _network;
  AnalyticsEventFactory _factory;
  // Answers and timers can come after the client is gone (a reload ends the page mid-request): they
  // hold this token and do nothing once it has expired.
  std::shared_ptr<WebAnalytics*> _alive;
  bool _initialized = false;
  bool _stopped = false;
  bool _busy = false;  // a request in flight or a retry waiting
  double _backoff;
  int64_t _delivered = 0;
  int64_t _failures = 0;
  bool _reportedDown = false;
};

}  // namespace engine::web
