#pragma once
/// One game at a time on a data folder: a lock on "<folder>/lock", held for the life of this object.
/// The operating system drops it when the process ends, however it ends, so a killed game never
/// leaves its folder locked. Taking it also shows that the folder can be created and written.

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  /// Creates `folder` if needed and takes its lock. Null, with `error` naming the folder and why,
  /// when the folder cannot be created or written, or another running game holds it.
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& error);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : _fd(fd) {}
  int _fd;
};

}  // namespace engine
