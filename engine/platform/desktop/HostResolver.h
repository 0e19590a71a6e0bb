#pragma once
/// Looks host names up on a thread of their own, so that the caller can stop waiting. The system's
/// resolver cannot be interrupted: a name server that never answers holds it for as long as
/// resolv.conf allows (a minute with "timeout:30 attempts:2"). A look-up given up on ends on its own
/// thread, and the next call for the same host waits for that one instead of starting another.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class HostResolver {
 public:
  struct Result {
    std::string address;  // numeric (IPv4 or IPv6), empty when the look-up failed or was given up
    std::string error;
  };
  using Deadline = std::function<std::chrono::steady_clock::time_point()>;

  /// The address of `host`, waiting at most until `deadline()`, which is asked again every few
  /// milliseconds (so that it may come closer while the look-up runs). A numeric host is its own
  /// address.
  Result Resolve(const std::string& host, const Deadline& deadline);

 private:
  struct Lookup;
  std::shared_ptr<Lookup> _running;  // the look-up of the last call, when it was given up on
};

}  // namespace engine
