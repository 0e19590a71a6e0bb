/*
 * Runs an httplib server on its own thread that files posted events under a mutex, which the query
 * methods take too. The constructor binds first, then starts the thread and waits until the server
 * runs, so a test can send at once. The destructor stops the server before joining, because the
 * thread stays in the listen call until then.
 */
#include "support/LoopbackCollector.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

LoopbackCollector::LoopbackCollector(int port) : _server(std::make_unique<httplib::Server>()) {
  _server->Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(_mutex);
    // A refused batch leaves no trace: its ids are not kept, so sending it again later counts as
    // new and not as a repeat.
    if (_refuse) {
      res.status = 503;
      return;
    }
    _keys.push_back(req.get_header_value("X-Api-Key"));
    auto body = nlohmann::json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.contains("events")) {
      res.status = 400;
      return;
    }
    for (auto& e : body["events"]) {
      std::string id = e.value("id", std::string());
      // insert().second is false for an id seen before, in this batch or an earlier one: ids a, b,
      // b give two events and one repeat.
      if (_ids.insert(id).second) {
        _events.push_back(e);
      } else {
        ++_repeats;
      }
    }
    res.set_content("{\"ok\":true}", "application/json");
  });
  if (port == 0) {
    _port = _server->bind_to_any_port("127.0.0.1");
  } else {
    _port = _server->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  _thread = std::thread([this] { _server->listen_after_bind(); });
  while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackCollector::~LoopbackCollector() {
  _server->stop();
  if (_thread.joinable()) _thread.join();
}

void LoopbackCollector::SetRefuse(bool refuse) {
  std::lock_guard lock(_mutex);
  _refuse = refuse;
}

std::vector<nlohmann::json> LoopbackCollector::Events() const {
  std::lock_guard lock(_mutex);
  return _events;
}

int LoopbackCollector::Repeats() const {
  std::lock_guard lock(_mutex);
  return _repeats;
}

std::vector<std::string> LoopbackCollector::ApiKeysSeen() const {
  std::lock_guard lock(_mutex);
  return _keys;
}

bool LoopbackCollector::WaitForEvents(size_t count, std::chrono::milliseconds timeout) const {
  auto until = std::chrono::steady_clock::now() + timeout;
  // Sleeps with the mutex free, so the handler can add events between looks. A timeout of zero
  // gives false without looking.
  while (std::chrono::steady_clock::now() < until) {
    {
      std::lock_guard lock(_mutex);
      if (_events.size() >= count) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int LoopbackCollector::FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose one; getsockname then reads the choice back.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);  // nothing listens there now: connections are refused at once
  return port;
}

}  // namespace test
