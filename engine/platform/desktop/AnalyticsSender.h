#pragma once
/// Sends queued analytics events to the collector from a background thread.
///
/// Protocol: POST <path> with Content-Type application/json and the body
///   {"session": "<this run>", "dropped": <events refused by a full queue>, "events": [<event>, ...]}
/// oldest first, at most `batchSize` events. Any 2xx answer acknowledges the whole batch, and only
/// then is the batch removed from the queue; an event whose acknowledgement was lost is sent again
/// with the same id, so the collector keeps one per id. Failures are retried with exponential
/// backoff. The key, when set, goes in the "X-Api-Key" header and is never logged.
///
/// Every request has a total deadline (`requestTimeoutSeconds`, connecting, sending and reading
/// together), and during shutdown none outlives the drain: a watchdog thread shuts the request's
/// socket down when its deadline passes, because the library's read timeout starts again with every
/// byte and a collector that drips its answer would otherwise hold the request for ever.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/desktop/AnalyticsQueue.h"

namespace engine {

struct AnalyticsConfig {
  /// "http://host:port/path"; empty keeps every event in the local queue.
  std::string collectorUrl;
  std::string apiKey;
  int64_t queueCapacity = 100000;
  int batchSize = 100;
  double minBackoffSeconds = 0.25;
  double maxBackoffSeconds = 30.0;
  /// The most one request may take, from connecting to the last byte of the answer.
  double requestTimeoutSeconds = 5.0;
  /// How long shutting down may take in all: it sends what is queued while the collector answers,
  /// and cuts off a request still running at the end; what is not sent stays queued.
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
  /// Sends what it can for up to `drainSeconds` (stopping at once if the collector is down), cuts
  /// off a request still running then, and ends the threads: it returns within `drainSeconds`,
  /// give or take the time to close the sockets.
  void Stop(double drainSeconds);

  int64_t DeliveredEvents() const { return _delivered.load(); }
  int64_t FailedAttempts() const { return _failures.load(); }

 private:
  void Run();
  /// True when the collector acknowledged the batch.
  bool Send(const std::vector<AnalyticsQueue::Stored>& batch);
  bool WaitFor(double seconds);  // false when asked to stop
  /// The watchdog: shuts down the socket of a request that has passed its deadline.
  void Watch();
  /// Called by the HTTP client for each socket it makes for the request in flight.
  void AdoptRequestSocket(int socket);
  /// True when the watchdog cut the request off.
  bool EndRequest();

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
  // The request in flight, watched by `_watchdog`. The socket is our own duplicate of the client's,
  // so that it cannot be closed and its number reused by another file while the watchdog holds it.
  std::thread _watchdog;
  std::condition_variable _watchWake;
  bool _watchdogStop = false;
  bool _requestActive = false;
  bool _requestCut = false;
  int _requestSocket = -1;
  std::chrono::steady_clock::time_point _requestDeadline;
  std::atomic<int64_t> _delivered{0};
  std::atomic<int64_t> _failures{0};
  bool _reportedDown = false;
};

}  // namespace engine
