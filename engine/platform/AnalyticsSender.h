#pragma once
/// Sends queued analytics events to the collector from a background thread.
///
/// Protocol: POST <path> with Content-Type application/json and the body
///   {"session": "<this run>", "dropped": <events refused by a full queue>, "events": [<event>, ...]}
/// oldest first, at most `batchSize` events. Any 2xx answer acknowledges the whole batch, and only
/// then is the batch removed from the queue; an event whose acknowledgement was lost is sent again
/// with the same id, so the collector keeps one per id. Failures are retried with exponential
/// backoff. The key, when set, goes in the "X-Api-Key" header and is never logged.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/AnalyticsQueue.h"

namespace engine {

struct AnalyticsConfig {
  /// "http://host:port/path"; empty keeps every event in the local queue.
  std::string collectorUrl;
  std::string apiKey;
  int64_t queueCapacity = 100000;
  int batchSize = 100;
  double minBackoffSeconds = 0.25;
  double maxBackoffSeconds = 30.0;
  double requestTimeoutSeconds = 5.0;
  /// How long shutting down may keep sending what is queued, when the collector answers.
  double shutdownDrainSeconds = 2.0;

  /// Reads <prefix>_ANALYTICS_URL and <prefix>_ANALYTICS_KEY over the defaults; the application
  /// gives its prefix (the game's "TRADESFOLK").
  static AnalyticsConfig FromEnvironment(const std::string& prefix);
};

struct CollectorAddress {
  std::string origin;  // scheme://host:port
  std::string path;    // "/events" when the URL has none
  std::string error;   // set when the URL is not usable
};
CollectorAddress ParseCollectorUrl(const std::string& url);

class AnalyticsSender {
 public:
  AnalyticsSender(AnalyticsQueue& queue, AnalyticsConfig config, std::string session);
  ~AnalyticsSender();
  AnalyticsSender(const AnalyticsSender&) = delete;
  AnalyticsSender& operator=(const AnalyticsSender&) = delete;

  void Start();
  /// Tells the thread that there is something new to send.
  void Wake();
  /// Sends what it can for up to `drainSeconds` (stopping at once if the collector is down), then
  /// ends the thread.
  void Stop(double drainSeconds);

  int64_t DeliveredEvents() const { return _delivered.load(); }
  int64_t FailedAttempts() const { return _failures.load(); }

 private:
  void Run();
  /// True when the collector acknowledged the batch.
  bool Send(const std::vector<AnalyticsQueue::Stored>& batch);
  bool WaitFor(double seconds);  // false when asked to stop

  AnalyticsQueue& _queue;
  AnalyticsConfig _config;
  CollectorAddress _address;
  std::string _session;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _pending = false;
  bool _stopping = false;
  std::chrono::steady_clock::time_point _drainUntil;
  std::atomic<int64_t> _delivered{0};
  std::atomic<int64_t> _failures{0};
  bool _reportedDown = false;
};

}  // namespace engine
