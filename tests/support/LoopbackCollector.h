#pragma once
/// A real HTTP analytics collector on 127.0.0.1, for tests: it takes event batches, keeps one
/// event per id in arrival order, counts repeats, and can be told to refuse batches.

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace test {

class LoopbackCollector {
 public:
  /// Listens on `port`, or on a free port when 0.
  explicit LoopbackCollector(int port = 0);
  ~LoopbackCollector();
  LoopbackCollector(const LoopbackCollector&) = delete;
  LoopbackCollector& operator=(const LoopbackCollector&) = delete;

  int Port() const { return _port; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/events"; }
  void SetRefuse(bool refuse);

  /// Events in arrival order, one per id.
  std::vector<nlohmann::json> Events() const;
  int Repeats() const;
  std::vector<std::string> ApiKeysSeen() const;
  /// Waits until at least `count` distinct events arrived; false on timeout.
  bool WaitForEvents(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  /// A free port on 127.0.0.1 that nothing listens on (for a collector that is down).
  static int FreePort();

 private:
  std::unique_ptr<httplib::Server> _server;
  std::thread _thread;
  int _port = 0;
  mutable std::mutex _mutex;
  std::vector<nlohmann::json> _events;
  std::set<std::string> _ids;
  std::vector<std::string> _keys;
  int _repeats = 0;
  bool _refuse = false;
};

}  // namespace test
