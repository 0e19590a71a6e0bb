#pragma once
/// The web analytics client: every event is stored in the browser-storage queue before the call
/// returns, then sent to the collector by the same rules as the desktop's sender (AnalyticsUpload),
/// each POST within the configured request deadline. One request is in flight at a time.
/// Without a collector the events stay queued, up to the queue's capacity, for a later page load.
/// The browser calls back on the main thread, so nothing here needs a lock.

#include <memory>
#include <string>

#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/AnalyticsConfig.h"
#include "engine/platform/AnalyticsUpload.h"
#include "engine/platform/web/BrowserNetwork.h"
#include "engine/platform/web/WebAnalyticsQueue.h"

namespace engine::web {

class WebAnalytics final : public RecordingAnalyticsClient {
 public:
  /// Sends through `network` and queues in `storage`; both must outlive the client.
  WebAnalytics(BrowserStorage& storage, BrowserNetwork& network, AnalyticsConfig config);
  ~WebAnalytics() override;

  void Initialize() override;
  bool IsInitialized() const override { return _initialized; }
  /// Stops sending; what is queued stays in browser storage for the next page load.
  void Shutdown() override;

  WebAnalyticsQueue& Queue() { return _queue; }
  int64_t DeliveredEvents() const { return _upload.DeliveredEvents(); }
  int64_t FailedAttempts() const { return _upload.FailedAttempts(); }
  /// The delay before the next try after a failure (the backoff in force).
  double BackoffSeconds() const { return _upload.BackoffSeconds(); }

 protected:
  void Record(const AnalyticsEvent& event) override;

 private:
  /// Sends the oldest batch unless a request or a retry is already on its way.
  void SendNext();
  void OnAnswer(const AnalyticsUpload::Batch& batch, const PostResult& result);

  AnalyticsConfig _config;
  WebAnalyticsQueue _queue;
  BrowserNetwork& _network;
  AnalyticsUpload _upload;
  // Answers and timers can come after the client is gone (a reload ends the page mid-request): they
  // hold this token and do nothing once it has expired.
  std::shared_ptr<WebAnalytics*> _alive;
  bool _initialized = false;
  bool _stopped = false;
  bool _busy = false;  // a request in flight or a retry waiting
};

}  // namespace engine::web
