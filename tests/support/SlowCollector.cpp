/*
 * Takes connections on one thread and gives each a serving thread; both kinds wait in poll on
 * their socket and on a shared stop pipe. Nothing is written to that pipe: closing its write end
 * in the destructor wakes all the polls. When the setup fails, no acceptor starts and the port
 * stays -1.
 */
#include "support/SlowCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace test {

SlowCollector::SlowCollector(std::chrono::milliseconds dripInterval) : _interval(dripInterval) {
  if (::pipe(_stopPipe) != 0) return;
  _listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_listener, 16) != 0 ||
      ::getsockname(_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return;
  }
  _port = ntohs(addr.sin_port);
  _acceptor = std::thread([this] { Accept(); });
}

SlowCollector::~SlowCollector() {
  if (_stopPipe[1] >= 0) ::close(_stopPipe[1]);  // every poll below sees the pipe end
  if (_acceptor.joinable()) _acceptor.join();
  // Needs no lock: only the acceptor adds to _servers, and it has been joined by now.
  for (auto& t : _servers) t.join();
  if (_listener >= 0) ::close(_listener);
  if (_stopPipe[0] >= 0) ::close(_stopPipe[0]);
}

void SlowCollector::Accept() {
  for (;;) {
    pollfd fds[2] = {{_listener, POLLIN, 0}, {_stopPipe[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) return;
    if (fds[1].revents) return;
    int connection = ::accept(_listener, nullptr, nullptr);
    if (connection < 0) continue;
    ++_connections;
    std::lock_guard lock(_mutex);
    _servers.emplace_back([this, connection] { Serve(connection); });
  }
}

void SlowCollector::Serve(int connection) {
  // An answer that never ends: a status line, then one header that grows for ever.
  const std::string answer = "HTTP/1.1 200 OK\r\nX-Slow: ";
  size_t sent = 0;
  // An interval of zero becomes poll's endless wait, -1, so the code that sends a byte is not
  // reached.
  int timeout = _interval.count() > 0 ? static_cast<int>(_interval.count()) : -1;
  for (;;) {
    pollfd fds[2] = {{connection, POLLIN, 0}, {_stopPipe[0], POLLIN, 0}};
    int ready = ::poll(fds, 2, timeout);
    if (ready < 0 || fds[1].revents) break;
    if (fds[0].revents) {
      char buffer[4096];  // the request: read and ignored
      if (::read(connection, buffer, sizeof buffer) <= 0) break;
      continue;
    }
    char byte = sent < answer.size() ? answer[sent] : 'a';
    // MSG_NOSIGNAL makes sending to a closed connection return an error instead of raising
    // SIGPIPE, which would end the test program.
    if (::send(connection, &byte, 1, MSG_NOSIGNAL) != 1) break;
    ++sent;
    ++_dripped;
  }
  ::close(connection);
}

}  // namespace test
