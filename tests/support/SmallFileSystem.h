#pragma once
/// A real, small file system (tmpfs) mounted on a fresh folder for the length of a test: it can be
/// filled to the last byte, freed again, and remounted read-only, so a store meets a full disk and
/// a read-only medium as a player's would. Mounting needs the right to mount; where it is missing,
/// Mounted() is false and Why() says so, and the test skips with that message.

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace test {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(size_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return _mounted; }
  const std::string& Why() const { return _why; }
  const std::filesystem::path& Path() const { return _dir.Path(); }
  std::filesystem::path operator/(const std::string& name) const { return _dir / name; }

  /// Writes a filler file until the file system has no byte left.
  void Fill();
  /// Removes the filler.
  void Free();
  /// Remounts read-only (true) or read-write (false); false when that failed.
  bool SetReadOnly(bool readOnly);

 private:
  TempDir _dir;
  size_t _bytes;
  bool _mounted = false;
  std::string _why;
};

}  // namespace test
