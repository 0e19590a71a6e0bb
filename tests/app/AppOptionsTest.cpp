/*
 * Runs the real executable in child processes to check the limits of --frames. Values outside the
 * range must end the run with a clear message, and the largest allowed value must start playing
 * under a memory limit. StartApp sends the game's output to a file, which the tests search with
 * ReadAll, during the run as well as after it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace {

/// Starts the game's executable with its output in `outputFile` and at most `addressSpaceBytes` of
/// memory (0: no limit); returns its process id.
pid_t StartApp(const std::vector<std::string>& args, const std::filesystem::path& outputFile,
               rlim_t addressSpaceBytes = 0) {
  // These pointers refer into `args`, which must stay alive until the exec; execv also needs the
  // closing null.
  std::vector<char*> argv{const_cast<char*>(TRADESFOLK_APP)};
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard output and standard error share one file, so a message is found whichever stream it
    // went to.
    dup2(out, 1);
    dup2(out, 2);
    // Set in the child after the fork, so the limit binds the game and not the test process; it
    // carries over the exec.
    if (addressSpaceBytes) {
      rlimit limit{addressSpaceBytes, addressSpaceBytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    execv(TRADESFOLK_APP, argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }
  return pid;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int ExitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A run ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FramesOutOfRangeTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FramesOutOfRangeTest, IsRefusedWithTheRangeOfWholeFrames) {
  test::TempDir dir;
  const auto output = dir / "run.log";
  EXPECT_NE(ExitStatus(StartApp({"--headless", "--temporary-profile", "--frames", GetParam()}, output)), 0);
  const std::string text = ReadAll(output);
  const std::string expected = std::string("--frames: Value ") + GetParam() + " not in range 1 to 1000000000";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  // The range must be printed in whole numbers: a bound formatted as a float, such as 1.000000,
  // would contain this text.
  EXPECT_EQ(text.find("0.000000"), std::string::npos) << text;
}

// Just below the range, negative, and just above it.
INSTANTIATE_TEST_SUITE_P(Values, FramesOutOfRangeTest, ::testing::Values("0", "-3", "1000000001"));

TEST(AppOptionsTest, TheLongestRunStartsPlayingWithoutSettingMemoryAsideForEveryFrame) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#else
  // 8 bytes for each of a billion frames would not fit in the 6 GB the run is given; the game must
  // reach the autopilot's first win all the same.
  test::TempDir dir;
  const auto output = dir / "run.log";
  // 6 << 30 is 6,442,450,944 bytes, less than the 8,000,000,000 a per-frame array would take. The
  // shift is done in rlim_t because the result overflows a 32-bit int.
  pid_t pid = StartApp({"--headless", "--temporary-profile", "--frames", "1000000000"}, output, rlim_t{6} << 30);
  // A failed fork returns -1, and kill(-1) below would signal every process this user may signal.
  ASSERT_GT(pid, 0);
  bool won = false, ended = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!won && !ended && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    won = ReadAll(output).find("\" won | game time ") != std::string::npos;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the game runs and its id once it has ended. That call
    // also reaps it, so the cleanup below must be skipped then.
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  // The run is not expected to play out its billion frames, so it is stopped here, and the second
  // wait leaves no zombie.
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_TRUE(won) << (ended ? "the run ended early:\n" : "no level won:\n") << ReadAll(output);
#endif
}

}  // namespace
