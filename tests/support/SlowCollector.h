#pragma once
/// A collector on 127.0.0.1 that takes a connection and the request but never finishes its answer:
/// it either says nothing at all, or drips an endless header one byte at a time, each byte soon
/// enough to restart a read timeout. A client without a deadline for the whole request waits on it
/// for ever; the collector lets go of every connection when it is destroyed.

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace test {

class SlowCollector {
 public:
  /// Drips one byte every `dripInterval`; zero means it never sends a byte.
  explicit SlowCollector(std::chrono::milliseconds dripInterval);
  ~SlowCollector();
  SlowCollector(const SlowCollector&) = delete;
  SlowCollector& operator=(const SlowCollector&) = delete;

  int Port() const { return _port; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/events"; }
  /// Connections taken so far.
  int Connections() const { return _connections.load(); }
  /// Bytes dripped so far, over all connections.
  int BytesDripped() const { return _dripped.load(); }

 private:
  void Accept();
  void Serve(int connection);

  std::chrono::milliseconds _interval;
  int _listener = -1;
  int _stopPipe[2] = {-1, -1};
  int _port = -1;
  std::thread _acceptor;
  std::mutex _mutex;
  std::vector<std::thread> _servers;
  std::atomic<int> _connections{0};
  std::atomic<int> _dripped{0};
};

}  // namespace test
