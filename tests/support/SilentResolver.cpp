/*
 * Builds the private surroundings in one pass through the constructor: namespaces first, then the
 * user mapping that gives rights in them, the resolv.conf mount, the loopback and at last the
 * socket. Each step relies on the ones before it, and a failed step leaves its reason in _why and
 * returns.
 */
#include "support/SilentResolver.h"

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace test {

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  // Without O_CREAT a missing path fails. The text goes out in one write, as the kernel requires
  // for the id maps.
  int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

std::string Failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

SilentResolver::SilentResolver() {
  // Read before unshare: until the maps are written, the new namespace shows the overflow ids
  // instead.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) {
    // EINVAL: a user namespace takes a process of one thread, and a sanitizer runs one of its own.
    _why = errno == EINVAL ? "no private namespaces for a silent name server: this process runs other threads"
                           : Failed("no private namespaces for a silent name server (unshare)");
    return;
  }
  // Order matters: an unprivileged process may write gid_map only after setgroups is denied. With
  // uid 1000 the map reads "0 1000 1", making it root inside.
  if (!WriteFile("/proc/self/setgroups", "deny") || !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    _why = Failed("cannot map the user into its namespace");
    return;
  }
  // Stops mounts from propagating between this namespace and the one it was copied from.
  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  char conf[] = "/tmp/tradesfolk-resolv-XXXXXX";
  int fd = mkstemp(conf);
  if (fd < 0) {
    _why = Failed("cannot write a private resolv.conf");
    return;
  }
  close(fd);
  std::ofstream(conf) << "nameserver 127.0.0.1\noptions timeout:30 attempts:2\n";
  const bool mounted = mount(conf, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
  // Taken before unlink, which may change errno.
  const std::string mountError = Failed("cannot mount a private resolv.conf");
  // A bind mount holds the file itself, so its name can go.
  unlink(conf);
  if (!mounted) {
    _why = mountError;
    return;
  }
  // The new network namespace's loopback starts down.
  int control = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq lo{};
  std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
  const bool up = control >= 0 && ioctl(control, SIOCGIFFLAGS, &lo) == 0 && (lo.ifr_flags |= IFF_UP) &&
                  ioctl(control, SIOCSIFFLAGS, &lo) == 0;
  if (control >= 0) close(control);
  if (!up) {
    _why = Failed("cannot bring the private loopback up");
    return;
  }
  int server = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    _why = Failed("cannot listen as the private name server");
    if (server >= 0) close(server);
    return;
  }
  // Set only after every step, which is what Active() relies on.
  _socket = server;
}

bool SilentResolver::Asked() const {
  char byte;
  // Peeking leaves the query queued, so later calls still return true.
  return _socket >= 0 && recv(_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
}

}  // namespace test
