/*
 * Mounts a tmpfs of the given size on a temporary folder and controls its free room through one
 * filler file. A failed mount is kept as a message instead of thrown, so the test can decide to
 * skip.
 */
#include "support/SmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace test {

namespace {
std::string SizeOption(size_t bytes) { return "size=" + std::to_string(bytes); }
}  // namespace

SmallFileSystem::SmallFileSystem(size_t bytes) : _bytes(bytes) {
  if (mount("tmpfs", _dir.Path().c_str(), "tmpfs", 0, SizeOption(bytes).c_str()) == 0) {
    _mounted = true;
  } else {
    _why = std::string("cannot mount a small tmpfs to stand for a full or read-only disk (") + std::strerror(errno) +
           "); run the tests with the right to mount";
  }
}

SmallFileSystem::~SmallFileSystem() {
  // MNT_DETACH lets the unmount succeed while a file is still open. This runs before the _dir
  // member removes the folder.
  if (_mounted) umount2(_dir.Path().c_str(), MNT_DETACH);
}

void SmallFileSystem::Fill() {
  int fd = open((Path() / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  std::vector<char> block(4096, 'x');
  // Whole blocks first for speed; a short write still returns a positive count, so the loop ends
  // only when a write fails.
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // The last partial block: byte by byte until nothing fits.
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

void SmallFileSystem::Free() {
  std::error_code ec;
  std::filesystem::remove(Path() / "filler", ec);
}

bool SmallFileSystem::SetReadOnly(bool readOnly) {
  unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
  return mount("tmpfs", Path().c_str(), "tmpfs", flags, SizeOption(_bytes).c_str()) == 0;
}

}  // namespace test
