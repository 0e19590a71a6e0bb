#pragma once
/// Puts the calling process in namespaces of its own where the system's resolver asks a name server
/// that never answers: a private /etc/resolv.conf ("nameserver 127.0.0.1", "timeout:30 attempts:2",
/// so a look-up takes a minute) and a UDP socket on 127.0.0.1:53 that reads nothing. Call it in a
/// child process that has no other threads (a forked test): it cannot be undone. Where user
/// namespaces are not allowed, Active() is false and Why() says what failed, for the test to skip.

#include <string>

namespace test {

class SilentResolver {
 public:
  SilentResolver();
  bool Active() const { return _socket >= 0; }
  const std::string& Why() const { return _why; }
  /// True once a query has reached the silent name server (it is left unanswered).
  bool Asked() const;

 private:
  int _socket = -1;
  std::string _why;
};

}  // namespace test
