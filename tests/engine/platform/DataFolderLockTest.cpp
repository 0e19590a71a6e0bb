/*
 * Checks that a data folder admits one holder at a time, whether the rival is in the same process
 * or another, and that a refused Acquire puts its reason in the error string. The hold ends when
 * the returned object is destroyed or its process dies.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/platform/desktop/DataFolderLock.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

namespace {

TEST(DataFolderLockTest, ASecondGameOnTheFolderIsRefusedUntilTheFirstEnds) {
  test::TempDir dir;
  std::string error;
  auto first = engine::DataFolderLock::Acquire(dir / "data", error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(engine::DataFolderLock::Acquire(dir / "data", error));
  EXPECT_NE(error.find("in use by another running game"), std::string::npos) << error;
  first.reset();
  EXPECT_TRUE(engine::DataFolderLock::Acquire(dir / "data", error)) << error;
}

TEST(DataFolderLockTest, AKilledGameLeavesTheFolderFree) {
  test::TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto lock = engine::DataFolderLock::Acquire(dir.Path(), error);
    char ok = lock ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has tried for the lock, so the checks below cannot run ahead of it.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  std::string error;
  EXPECT_FALSE(engine::DataFolderLock::Acquire(dir.Path(), error)) << "held by the other process";
  kill(child, SIGKILL);
  // Waits for the killed child to be gone, since its hold on the folder ends with the process.
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(engine::DataFolderLock::Acquire(dir.Path(), error)) << error;
  close(ready[0]);
  close(ready[1]);
}

TEST(DataFolderLockTest, AFolderThatCannotBeCreatedOrWrittenIsNamedWithTheReason) {
  test::TempDir dir;
  // A regular file as the parent makes creating the folder fail whoever runs the test.
  std::ofstream(dir / "a-file") << "x";
  std::string error;
  EXPECT_FALSE(engine::DataFolderLock::Acquire(dir / "a-file" / "data", error));
  EXPECT_NE(error.find("cannot create the data folder " + (dir / "a-file" / "data").string()), std::string::npos)
      << error;

  // A read-only mount refuses writes even to root, which permission bits would let through.
  test::SmallFileSystem disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  ASSERT_TRUE(disk.SetReadOnly(true));
  EXPECT_FALSE(engine::DataFolderLock::Acquire(disk.Path(), error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

}  // namespace
