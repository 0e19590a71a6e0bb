/*
 * Turns a host name into one numeric address within a deadline the caller can move. Resolve hands
 * the blocking look-up to a detached thread and waits on a Lookup that both sides share, so either
 * may finish first. _running itself has no lock: calls on one resolver must not overlap.
 */
#include "engine/platform/desktop/HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {

// The mutex guards finished and result; host is set before the thread starts and does not change
// afterwards.
struct HostResolver::Lookup {
  std::string host;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  Result result;
};

namespace {

// AI_NUMERICHOST rules out a name-server query, so this can run on the caller's thread.
bool IsNumeric(const std::string& host) {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
  freeaddrinfo(found);
  return true;
}

HostResolver::Result LookUp(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int failed = getaddrinfo(host.c_str(), nullptr, &hints, &found); failed != 0) {
    return {"", "cannot resolve " + host + ": " + gai_strerror(failed)};
  }
  // One address is connected to: an IPv4 one where there is one, as a server on "localhost" often
  // listens on 127.0.0.1 only while the name also stands for ::1.
  const addrinfo* chosen = found;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family == AF_INET) {
      chosen = a;
      break;
    }
  }
  char text[INET6_ADDRSTRLEN] = {};
  const void* address = chosen->ai_family == AF_INET6
                            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(chosen->ai_addr)->sin6_addr)
                            : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(chosen->ai_addr)->sin_addr);
  const bool ok = inet_ntop(chosen->ai_family, address, text, sizeof text) != nullptr;
  freeaddrinfo(found);
  if (!ok) return {"", "cannot resolve " + host + ": an address of an unknown family"};
  return {text, ""};
}

}  // namespace

HostResolver::Result HostResolver::Resolve(const std::string& host, const Deadline& deadline) {
  if (IsNumeric(host)) return {host, ""};
  // A look-up given up on for another host is merely let go; its thread's share keeps it alive
  // until it ends.
  if (!_running || _running->host != host) {
    _running = std::make_shared<Lookup>();
    _running->host = host;
    // Not joined: nothing can end a look-up early, and the thread holds only its own share of it.
    std::thread([lookup = _running] {
      // Runs without the mutex, which the waiting caller needs in order to watch its deadline.
      Result result = LookUp(lookup->host);
      std::lock_guard lock(lookup->mutex);
      lookup->result = std::move(result);
      lookup->finished = true;
      lookup->done.notify_all();
    }).detach();
  }
  std::shared_ptr<Lookup> lookup = _running;
  std::unique_lock lock(lookup->mutex);
  while (!lookup->finished) {
    const auto until = deadline();
    const auto now = std::chrono::steady_clock::now();
    // _running stays set here, which is how the next call finds this look-up.
    if (now >= until) return {"", "no answer from the name server for " + host + " in time"};
    // Wakes after 20 ms at the latest, so a deadline brought closer is noticed.
    lookup->done.wait_until(lock, std::min(until, now + std::chrono::milliseconds(20)));
  }
  // Failures are not kept either: the next call looks the name up afresh. The local share keeps
  // the mutex alive until the lock is released.
  _running.reset();
  return lookup->result;
}

}  // namespace engine
