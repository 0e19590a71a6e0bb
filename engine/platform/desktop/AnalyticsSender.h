#pragma once
/// Sends queued analytics events to the collector from a background thread, by the rules of
/// AnalyticsUpload: POST <path> with Content-Type application/json, a batch at a time. The key,
/// when set, goes in the "X-Api-Key" header and is never logged.
///
/// Every request has a total deadline (`requestTimeoutSeconds`, connecting, sending and reading
/// together), and during shutdown none outlives the drain: a watchdog thread shuts the request's
/// socket down when its deadline passes, because the library's read timeout starts again with every
/// byte and a collector that drips its answer would otherwise hold the request for ever. The host
/// is looked up apart from the request (HostResolver), within the same deadline: a name server that
/// never answers cannot hold the sender, or the game's exit, past it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/AnalyticsConfig.h"
#include "engine/platform/AnalyticsUpload.h"
#include "engine/platform/desktop/AnalyticsQueue.h"
#include "engine/platform/desktop/HostResolver.h"

namespace engine {

struct CollectorAddress {
  std::string origin;  // scheme://host:port
  std::string host;    // the name or address alone (an IPv6 address without its brackets)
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

  int64_t DeliveredEvents() const { return _upload.DeliveredEvents(); }
  int64_t FailedAttempts() const { return _upload.FailedAttempts(); }

 private:
  void Run();
  /// True when the collector acknowledged the request; else `why` says what went wrong.
  bool Send(const std::string& body, std::string& why);
  bool WaitFor(double seconds);  // false when asked to stop
  /// The watchdog: shuts down the socket of a request that has passed its deadline.
  void Watch();
  /// Called by the HTTP client for each socket it makes for the request in flight.
  void AdoptRequestSocket(int socket);
  /// True when the watchdog cut the request off.
  bool EndRequest();
  /// The request's deadline, or the end of the drain when that comes first.
  std::chrono::steady_clock::time_point RequestDeadline();

  AnalyticsConfig _config;
  CollectorAddress _address;
  AnalyticsUpload _upload;
  HostResolver _resolver;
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
};

}  // namespace engine
