/*
 * Carries events from the on-disk queue to an HTTP collector, using two threads per sender. Run
 * takes the oldest batch, posts it through Send and removes it from the queue only after a 2xx
 * answer; a failure leaves it there for another try after a growing pause. Watch sleeps beside it
 * and shuts the request's socket down at the deadline. Both threads and the callers of Wake and
 * Stop share the flags, deadlines and socket number under _mutex. Each condition variable has a
 * single thread waiting on it, so notify_one is enough.
 */
#include "engine/platform/desktop/AnalyticsSender.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsClient.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Cuts to whole milliseconds: 0.25 gives 250, and a negative value counts as 0.
std::chrono::milliseconds Milliseconds(double seconds) {
  return std::chrono::milliseconds(static_cast<int64_t>(std::max(seconds, 0.0) * 1000));
}

}  // namespace

AnalyticsConfig AnalyticsConfig::FromEnvironment(const std::string& prefix) {
  AnalyticsConfig c;
  if (const char* url = std::getenv((prefix + "_ANALYTICS_URL").c_str())) c.collectorUrl = url;
  if (const char* key = std::getenv((prefix + "_ANALYTICS_KEY").c_str())) c.apiKey = key;
  return c;
}

CollectorAddress ParseCollectorUrl(const std::string& url) {
  CollectorAddress a;
  auto scheme = url.find("://");
  if (scheme == std::string::npos || (url.compare(0, scheme, "http") != 0 && url.compare(0, scheme, "https") != 0)) {
    a.error = "expected an http:// or https:// address";
    return a;
  }
  // With "host:80/in" after the scheme, the origin ends in "host:80" and the path is "/in";
  // "host:80/" gives "/", as the default path needs the slash to be absent.
  auto slash = url.find('/', scheme + 3);
  std::string host = url.substr(scheme + 3, slash == std::string::npos ? std::string::npos : slash - scheme - 3);
  if (host.empty() || host.find('@') != std::string::npos) {
    a.error = "expected a host (and no user name) after the scheme";
    return a;
  }
  a.origin = url.substr(0, scheme + 3) + host;
  a.path = slash == std::string::npos ? "/events" : url.substr(slash);
  return a;
}

// _address is parsed from _config because the parameter has been moved from by then; this relies
// on _config being declared before _address.
AnalyticsSender::AnalyticsSender(AnalyticsQueue& queue, AnalyticsConfig config, std::string session)
    : _queue(queue),
      _config(std::move(config)),
      _address(ParseCollectorUrl(_config.collectorUrl)),
      _session(std::move(session)) {}

AnalyticsSender::~AnalyticsSender() { Stop(0.0); }

void AnalyticsSender::Start() {
  if (_thread.joinable()) return;
  if (!_address.error.empty()) {
    Log::Error("Analytics: the collector address is not usable (" + _address.error + "); events stay queued");
    return;
  }
  _watchdog = std::thread([this] { Watch(); });
  _thread = std::thread([this] { Run(); });
}

void AnalyticsSender::Wake() {
  {
    std::lock_guard lock(_mutex);
    // The flag outlasts the notification: a Wake during a request is found by the next WaitFor,
    // which then returns at once.
    _pending = true;
  }
  _wake.notify_one();
}

void AnalyticsSender::Stop(double drainSeconds) {
  {
    std::lock_guard lock(_mutex);
    // A second call, such as the destructor's after an explicit Stop, has nothing left to end.
    if (_stopping && !_thread.joinable()) return;
    _stopping = true;
    _drainUntil = Clock::now() + Milliseconds(drainSeconds);
  }
  _wake.notify_one();
  _watchWake.notify_one();  // the request in flight may now have less time
  // The sender is joined while the watchdog still runs, since only the watchdog can cut off a
  // request that would hold up this join.
  if (_thread.joinable()) _thread.join();
  {
    std::lock_guard lock(_mutex);
    _watchdogStop = true;
  }
  _watchWake.notify_one();
  if (_watchdog.joinable()) _watchdog.join();
}

void AnalyticsSender::Watch() {
  std::unique_lock lock(_mutex);
  while (!_watchdogStop) {
    // Nothing to time: no request, or its socket is already shut down. Without the _requestCut
    // test the loop would spin on a deadline that has passed.
    if (!_requestActive || _requestCut) {
      _watchWake.wait(lock);
      continue;
    }
    // Worked out anew after each wake-up, as Stop can bring it closer: a request with 5 s left
    // gets only 2 s once Stop(2.0) is called.
    auto deadline = _stopping ? std::min(_requestDeadline, _drainUntil) : _requestDeadline;
    if (Clock::now() < deadline) {
      _watchWake.wait_until(lock, deadline);
      continue;
    }
    if (_requestSocket >= 0) {
      // Reads and writes on the client's descriptor fail at once, and a connect under way ends.
      ::shutdown(_requestSocket, SHUT_RDWR);
      _requestCut = true;
      continue;
    }
    // Past its deadline before it has a socket (still resolving the host): the socket is shut down
    // as soon as it is made.
    _watchWake.wait(lock);
  }
}

void AnalyticsSender::AdoptRequestSocket(int socket) {
  std::lock_guard lock(_mutex);
  // The client may make several sockets for one request; only the newest is watched, and clearing
  // _requestCut puts it under the deadline again.
  if (_requestSocket >= 0) ::close(_requestSocket);
  _requestSocket = ::dup(socket);
  _requestCut = false;
  auto deadline = _stopping ? std::min(_requestDeadline, _drainUntil) : _requestDeadline;
  if (_requestSocket >= 0 && Clock::now() >= deadline) {
    ::shutdown(_requestSocket, SHUT_RDWR);
    _requestCut = true;
  }
  _watchWake.notify_one();
}

bool AnalyticsSender::EndRequest() {
  // Closing under the lock keeps Watch from shutting down a descriptor number that has already
  // been given back.
  std::lock_guard lock(_mutex);
  bool cut = _requestCut;
  _requestActive = false;
  _requestCut = false;
  if (_requestSocket >= 0) ::close(_requestSocket);
  _requestSocket = -1;
  return cut;
}

bool AnalyticsSender::WaitFor(double seconds) {
  std::unique_lock lock(_mutex);
  _wake.wait_for(lock, std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)),
                 [&] { return _stopping || _pending; });
  // Cleared on a timeout too; the caller reads the queue again either way, so no event depends on
  // the flag.
  _pending = false;
  return !_stopping;
}

bool AnalyticsSender::Send(const std::vector<AnalyticsQueue::Stored>& batch) {
  const std::string body = AnalyticsEventFactory::BatchBody(_session, _queue.Dropped(), batch);
  Clock::time_point deadline = Clock::now() + Milliseconds(_config.requestTimeoutSeconds);
  {
    std::lock_guard lock(_mutex);
    // A request begun during the drain gets only what is left of it.
    if (_stopping) deadline = std::min(deadline, _drainUntil);
    _requestDeadline = deadline;
    _requestActive = true;
    _requestCut = false;
  }
  _watchWake.notify_one();
  // The library's timeouts bound each wait, not the request; the watchdog bounds the whole of it.
  auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                       std::chrono::milliseconds(1));
  httplib::Client client(_address.origin);
  client.set_connection_timeout(left);
  client.set_read_timeout(left);
  client.set_write_timeout(left);
  client.set_socket_options([this](int socket) { AdoptRequestSocket(socket); });
  httplib::Headers headers;
  if (!_config.apiKey.empty()) headers.emplace("X-Api-Key", _config.apiKey);
  auto result = client.Post(_address.path, headers, body, "application/json");
  // Ends the watch before the answer is judged, and tells a deadline cut from the library's own
  // errors for the log.
  bool cut = EndRequest();
  bool ok = result && result->status >= 200 && result->status < 300;
  if (!ok) {
    ++_failures;
    // One warning per outage: later failures are only counted, until a success clears the flag.
    // Only the sender thread touches it, so it needs no lock.
    if (!_reportedDown) {
      _reportedDown = true;
      std::string why = result ? "answered " + std::to_string(result->status)
                        : cut  ? std::string("no complete answer before the request's deadline")
                               : httplib::to_string(result.error());
      Log::Warning("Analytics: the collector at " + _address.origin + " did not take events (" + why +
                   "); they stay queued and are retried");
    }
    return false;
  }
  if (_reportedDown) {
    _reportedDown = false;
    Log::Info("Analytics: the collector at " + _address.origin + " takes events again");
  }
  return true;
}

void AnalyticsSender::Run() {
  double backoff = _config.minBackoffSeconds;
  for (;;) {
    bool stopping;
    std::chrono::steady_clock::time_point drainUntil;
    {
      std::lock_guard lock(_mutex);
      stopping = _stopping;
      drainUntil = _drainUntil;
    }
    if (stopping && std::chrono::steady_clock::now() >= drainUntil) return;
    std::vector<AnalyticsQueue::Stored> batch = _queue.Oldest(_config.batchSize);
    if (batch.empty()) {
      if (stopping) return;
      WaitFor(1.0);
      continue;
    }
    if (Send(batch)) {
      std::vector<int64_t> seqs;
      for (auto& e : batch) seqs.push_back(e.seq);
      // Counts a batch only once it has also left the queue.
      if (_queue.Remove(seqs)) _delivered += static_cast<int64_t>(batch.size());
      backoff = _config.minBackoffSeconds;
      // No pause after a success, so a backlog of 250 events goes out as 100, 100 and 50 with the
      // default batch size.
      continue;
    }
    // This is the value read before the request. If Stop came during it, WaitFor returns at once
    // and the loop tries again while drain time is left.
    if (stopping) return;  // the collector is down: what is queued waits for the next run
    WaitFor(backoff);
    // With the defaults the pauses run 0.25, 0.5, 1, 2, 4, 8, 16 and then 30 s, where doubling
    // would give 32.
    backoff = std::min(backoff * 2.0, _config.maxBackoffSeconds);
  }
}

}  // namespace engine
