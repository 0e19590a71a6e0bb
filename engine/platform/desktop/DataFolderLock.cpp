/*
 * Creates the data folder, opens its lock file for writing and takes an exclusive lock without
 * waiting, giving a distinct error for each step that fails. The descriptor is the lock: the
 * returned object owns it.
 */
#include "engine/platform/desktop/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create the data folder " + folder.string() + ": " + ec.message();
    return nullptr;
  }
  // Opening for writing is the test of a read-only folder or medium: nothing could be saved there.
  int fd = open((folder / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "the data folder " + folder.string() + " cannot be written: " + std::strerror(errno);
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close, which may overwrite errno.
    int why = errno;
    close(fd);
    error = why == EWOULDBLOCK ? "the data folder " + folder.string() + " is in use by another running game"
                               : "cannot lock the data folder " + folder.string() + ": " + std::strerror(why);
    return nullptr;
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

// Closing the descriptor releases the lock; the file stays in the folder, and its mere presence
// locks nothing.
DataFolderLock::~DataFolderLock() { close(_fd); }

}  // namespace engine
