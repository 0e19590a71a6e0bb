#pragma once
/// One game at a time on a data folder: a lock on the folder itself and on "<folder>/lock", held for
/// the life of this object. The folder's own lock holds however the file named "lock" is deleted or
/// replaced while a game plays (that file's lock is what earlier versions of the game take). The
/// operating system drops both when the process ends, however it ends, so a killed game never leaves
/// its folder locked. Taking them also shows that the folder can be created and written.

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
  DataFolderLock(int folderFd, int fileFd) : _folderFd(folderFd), _fileFd(fileFd) {}
  int _folderFd;
  int _fileFd;
};

}  // namespace engine
