#include "engine/platform/desktop/AnalyticsSender.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds Milliseconds(double seconds) {
  return std::chrono::milliseconds(static_cast<int64_t>(std::max(seconds, 0.0) * 1000));
}

}  // namespace

CollectorAddress ParseCollectorUrl(const std::string& url) {
  CollectorAddress a;
  auto scheme = url.find("://");
  if (scheme == std::string::npos || (url.compare(0, scheme, "http") != 0 && url.compare(0, scheme, "https") != 0)) {
    a.error = "expected an http:// or https:// address";
    return a;
  }
  auto slash = url.find('/', scheme + 3);
  std::string host = url.substr(scheme + 3, slash == std::string::npos ? std::string::npos : slash - scheme - 3);
  if (host.empty() || host.find('@') != std::string::npos) {
    a.error = "expected a host (and no user name) after the scheme";
    return a;
  }
  a.origin = url.substr(0, scheme + 3) + host;
  if (host.front() == '[') {
    a.host = host.substr(1, host.find(']') - 1);
  } else {
    a.host = host.substr(0, host.rfind(':'));
  }
  a.path = slash == std::string::npos ? "/events" : url.substr(slash);
  return a;
}

AnalyticsSender::AnalyticsSender(AnalyticsQueue& queue, AnalyticsConfig config, std::string session)
    : _config(std::move(config)),
      _address(ParseCollectorUrl(_config.collectorUrl)),
      _upload(queue, _config, std::move(session), _address.origin) {}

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
    _pending = true;
  }
  _wake.notify_one();
}

void AnalyticsSender::Stop(double drainSeconds) {
  {
    std::lock_guard lock(_mutex);
    if (_stopping && !_thread.joinable()) return;
    _stopping = true;
    _drainUntil = Clock::now() + Milliseconds(drainSeconds);
  }
  _wake.notify_one();
  _watchWake.notify_one();  // the request in flight may now have less time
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
    if (!_requestActive || _requestCut) {
      _watchWake.wait(lock);
      continue;
    }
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
  std::lock_guard lock(_mutex);
  bool cut = _requestCut;
  _requestActive = false;
  _requestCut = false;
  if (_requestSocket >= 0) ::close(_requestSocket);
  _requestSocket = -1;
  return cut;
}

Clock::time_point AnalyticsSender::RequestDeadline() {
  std::lock_guard lock(_mutex);
  return _stopping ? std::min(_requestDeadline, _drainUntil) : _requestDeadline;
}

bool AnalyticsSender::WaitFor(double seconds) {
  std::unique_lock lock(_mutex);
  _wake.wait_for(lock, std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)),
                 [&] { return _stopping || _pending; });
  _pending = false;
  return !_stopping;
}

bool AnalyticsSender::Send(const std::string& body, std::string& why) {
  Clock::time_point deadline = Clock::now() + Milliseconds(_config.requestTimeoutSeconds);
  {
    std::lock_guard lock(_mutex);
    if (_stopping) deadline = std::min(deadline, _drainUntil);
    _requestDeadline = deadline;
    _requestActive = true;
    _requestCut = false;
  }
  _watchWake.notify_one();
  HostResolver::Result resolved = _resolver.Resolve(_address.host, [this] { return RequestDeadline(); });
  if (resolved.address.empty()) {
    EndRequest();
    why = resolved.error;
    return false;
  }
  // The library's timeouts bound each wait, not the request; the watchdog bounds the whole of it.
  auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                       std::chrono::milliseconds(1));
  httplib::Client client(_address.origin);
  client.set_connection_timeout(left);
  client.set_read_timeout(left);
  client.set_write_timeout(left);
  client.set_socket_options([this](int socket) { AdoptRequestSocket(socket); });
  client.set_hostname_addr_map({{_address.host, resolved.address}});  // connect without a second look-up
  httplib::Headers headers;
  if (!_config.apiKey.empty()) headers.emplace("X-Api-Key", _config.apiKey);
  auto result = client.Post(_address.path, headers, body, "application/json");
  bool cut = EndRequest();
  if (result && result->status >= 200 && result->status < 300) return true;
  why = result ? "answered " + std::to_string(result->status)
        : cut  ? std::string("no complete answer before the request's deadline")
               : httplib::to_string(result.error());
  return false;
}

void AnalyticsSender::Run() {
  for (;;) {
    bool stopping;
    std::chrono::steady_clock::time_point drainUntil;
    {
      std::lock_guard lock(_mutex);
      stopping = _stopping;
      drainUntil = _drainUntil;
    }
    if (stopping && std::chrono::steady_clock::now() >= drainUntil) return;
    std::optional<AnalyticsUpload::Batch> batch = _upload.Next();
    if (!batch) {
      if (stopping) return;
      WaitFor(1.0);
      continue;
    }
    std::string why;
    const bool acknowledged = Send(batch->body, why);
    const double wait = _upload.Answered(*batch, acknowledged, why);
    if (acknowledged) continue;
    if (stopping) return;  // the collector is down: what is queued waits for the next run
    WaitFor(wait);
  }
}

}  // namespace engine
