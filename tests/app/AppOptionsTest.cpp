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

#include <nlohmann/json.hpp>

#include "app/AppRun.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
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

TEST(AppOptionsTest, AnEmptyDataFolderIsRefusedByNameAndNothingIsPlayed) {
  test::TempDir dir;
  const auto output = dir / "run.log";
  // The default folder, were it used, would be made here rather than in the player's home.
  const std::string home = "XDG_DATA_HOME=" + (dir / "data-home").string();
  EXPECT_NE(test::RunApp({"--headless", "--idle", "--frames", "2", "--data-dir", ""}, {home}, output), 0);
  const std::string text = ReadAll(output);
  EXPECT_NE(text.find("--data-dir"), std::string::npos) << text;
  EXPECT_NE(text.find("empty"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(dir / "data-home")) << "the default folder was played: " << text;
}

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

// Under a gigabyte of address space, far below the 5.8 GB its workers would take, the game refuses a
// level whose workers would make 90 million objects, by name and at once.
TEST(AppOptionsTest, ALevelThatWouldMakeNinetyMillionObjectsIsRefusedByNameUnderAGigabyte) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#else
  test::TempDir dir;
  {
    // The shipped assets with a builder of 18,003 objects (two children of 9,000 empty ones, each
    // file inside the loader's limits) and 4,992 builders on the first level.
    const auto assets = dir / "assets";
    std::filesystem::copy(TRADESFOLK_ASSETS, assets, std::filesystem::copy_options::recursive);
    const nlohmann::json empties(9000, nlohmann::json::object());
    nlohmann::json builder = {{"name", "Builder"},
                              {"children", {{{"children", empties}}, {{"children", empties}}}}};
    std::ofstream(assets / "templates/characters/builder.json") << builder.dump();
    nlohmann::json level = nlohmann::json::parse(std::ifstream(assets / "levels/level_0.json"));
    for (auto& component : level["components"]) {
      if (component["type"] != "Level") continue;
      component["fields"]["crowdSpawnDescriptions"] = {{{"type", "BUILDER"}, {"count", 4992}}};
      for (auto& b : component["fields"]["buildings"]) b["addCrowdCount"] = 0;
    }
    std::ofstream(assets / "levels/level_0.json") << level.dump(1);
    const auto output = dir / "bomb.log";
    pid_t pid = StartApp({"--headless", "--temporary-profile", "--frames", "30", "--assets", assets.string()}, output,
                         rlim_t{1} << 30);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ExitStatus(pid), 1) << ReadAll(output);
    EXPECT_NE(ReadAll(output).find("$.fields.levelsList[0]: the level levels/level_0.json would make "),
              std::string::npos)
        << ReadAll(output);
    EXPECT_NE(ReadAll(output).find("the most from 4,992 workers × 18,003 objects of template "
                                   "'templates/characters/builder.json' = 89,870,976"),
              std::string::npos)
        << ReadAll(output);
  }
#endif
}

// 160 MB holds the headless game (it plays in 60) but not beside a worker thread's stack for each
// core: it says so and plays with fewer threads, down to none.
TEST(AppOptionsTest, WithTooLittleAddressSpaceForItsWorkerThreadsTheGamePlaysWithFewer) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#else
  test::TempDir dir;
  const int workers = static_cast<int>(std::thread::hardware_concurrency()) - 1;
  if (workers < 1) GTEST_SKIP() << "one core: the game starts no worker threads";
  for (const char* jobs : {"tbb", "threads"}) {
    SCOPED_TRACE(jobs);
    const auto output = dir / (std::string(jobs) + ".log");
    pid_t pid = StartApp({"--headless", "--temporary-profile", "--frames", "30", "--jobs", jobs}, output,
                         rlim_t{160} << 20);
    ASSERT_GT(pid, 0);
    const int status = ExitStatus(pid);
    const std::string text = ReadAll(output);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("could not start " + std::to_string(workers) + " worker threads: "), std::string::npos)
        << text;
    EXPECT_NE(text.find(", running with fewer"), std::string::npos) << text;
    EXPECT_NE(text.find("\nlevel 0 \""), std::string::npos) << "the level is played\n" << text;
  }
#endif
}

}  // namespace

namespace {

/// The count after "<state> " in the headless summary's "crowd states: ..." line; -1 when missing.
int CrowdInState(const std::string& output, const std::string& state) {
  const size_t line = output.find("crowd states:");
  if (line == std::string::npos) return -1;
  const std::string states = output.substr(line, output.find('\n', line) - line);
  const size_t at = states.find("| " + state + " ");
  return at == std::string::npos ? -1 : std::stoi(states.substr(at + state.size() + 3));
}

std::string LineStarting(const std::string& output, const std::string& prefix) {
  for (size_t start = 0; start < output.size();) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    if (output.compare(start, prefix.size(), prefix) == 0) return output.substr(start, end - start);
    start = end + 1;
  }
  return {};
}

TEST(InputScriptPlayTest, BuildersGatheredOnTheFirstLevelKeepUpThroughTenSecondsOfCurvesAndTurns) {
  // The script taps the welcome panel away, picks the builders' trade, gathers all ten builders
  // by 53 s and then walks at full stick for ten seconds: a curve, a right angle, a U-turn and a
  // curve back. The same script, seed and frames replay the same crowd. The gathering is steered
  // for this level's builders as seed 1 places them: when the first case fails, the level or the
  // crowd's draws changed, and the gathering part of the script needs playing again.
  const std::string script = std::string(TRADESFOLK_PLAY_SCRIPTS) + "/level0-followers-walk.txt";
  struct Case {
    const char* when;
    int frames;
    int leastFollowing;
  };
  const Case cases[] = {
      {"when the walk begins", 60 * 53, 10},
      {"after ten seconds of walking", 60 * 63, 9},
  };
  std::string digest;
  for (const Case& c : cases) {
    test::TempDir dir;
    const auto output = dir / "run.log";
    const std::vector<std::string> args{"--headless", "--temporary-profile",    "--seed",         "1",
                                        "--frames",   std::to_string(c.frames), "--input-script", script};
    ASSERT_EQ(ExitStatus(StartApp(args, output)), 0) << ReadAll(output);
    const std::string text = ReadAll(output);
    EXPECT_NE(LineStarting(text, "level 0 \"Green Hollow\""), "") << text;
    EXPECT_GE(CrowdInState(text, "FollowPlayer"), c.leastFollowing) << c.when << "\n" << text;
    digest = LineStarting(text, "seed 1 | crowd digest ");
    ASSERT_NE(digest, "") << text;
  }
  test::TempDir dir;
  const auto output = dir / "run.log";
  ASSERT_EQ(
      ExitStatus(StartApp(
          {"--headless", "--temporary-profile", "--seed", "1", "--frames", "3780", "--input-script", script}, output)),
      0);
  EXPECT_EQ(LineStarting(ReadAll(output), "seed 1 | crowd digest "), digest) << "the replay is the same play";
}

TEST(InputScriptPlayTest, ABadScriptIsNamedAndTheGameDoesNotStart) {
  test::TempDir dir;
  std::ofstream(dir / "walk.txt") << "# a walk\n0 stick 0 1\n2.5 stik 1 0\n";
  struct Case {
    std::vector<std::string> args;
    std::string message;
    int status;  // the exit status: 2 for a bad script, the command line parser's own otherwise
  };
  const Case cases[] = {
      {{"--input-script", (dir / "walk.txt").string()},
       "bad input script: " + (dir / "walk.txt").string() +
           ":3: unknown command 'stik' (stick, tap, down, move, up, cancel, key, keydown, keyup, unfocus or end)",
       2},
      {{"--input-script", (dir / "missing.txt").string()},
       "bad input script: " + (dir / "missing.txt").string() + ": cannot read the input script: no such file",
       2},
      // The autopilot does not play with a script.
      {{"--input-script", (dir / "walk.txt").string(), "--idle"}, "--idle excludes --input-script", 108},
      {{"--input-script", (dir / "walk.txt").string(), "--autoplay"}, "--autoplay excludes --input-script", 108},
  };
  for (const Case& c : cases) {
    const auto output = dir / "run.log";
    std::vector<std::string> args{"--headless", "--temporary-profile", "--frames", "10"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(ExitStatus(StartApp(args, output)), c.status) << c.message;
    const std::string text = ReadAll(output);
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_EQ(text.find("level 0"), std::string::npos) << "the game did not start\n" << text;
  }
}

TEST(InputScriptPlayTest, ARecordingPlaysBackAsThePlayItRecorded) {
  // The first level's start played from a script and recorded; the recording, played again with
  // the same seed, leaves the same crowd.
  test::TempDir dir;
  std::ofstream(dir / "walk.txt") << "6.5 tap 270 480\n7 down 270 300\n7.2 move 330 420\n9 move 200 420\n"
                                     "10 up 200 420\n10.5 stick 0.6 0.8\n12 key Escape\n13 end\n";
  auto play = [&](const std::filesystem::path& script, const std::vector<std::string>& more) {
    std::vector<std::string> args{"--headless", "--temporary-profile", "--seed",       "7", "--frames",
                                  "900",        "--input-script",      script.string()};
    args.insert(args.end(), more.begin(), more.end());
    const auto output = dir / "run.log";
    EXPECT_EQ(ExitStatus(StartApp(args, output)), 0) << ReadAll(output);
    return LineStarting(ReadAll(output), "seed 7 | crowd digest ");
  };
  const std::string played = play(dir / "walk.txt", {"--record-input", (dir / "recorded.txt").string()});
  const std::string recording = ReadAll(dir / "recorded.txt");
  EXPECT_NE(recording.find("down 270 300"), std::string::npos) << recording;
  EXPECT_NE(recording.find("key Escape"), std::string::npos) << recording;
  EXPECT_NE(recording.find("stick 0.6 0.8"), std::string::npos) << recording;
  ASSERT_NE(played, "");
  EXPECT_EQ(play(dir / "recorded.txt", {}), played) << recording;
}

TEST(InputScriptPlayTest, AFingerOnTheHillPlotsBuyPanelBuysTheLand) {
  // Hilltop on the headless 540 x 960 screen: the leader walks up toward the hill plot and stops,
  // and its "BUY 100$" panel, over the plot in the world, is drawn right of the middle, round (400, 577).
  // The level starts with 150$: a tap on the panel leaves 50$ and the plot's house in its place.
  struct Case {
    const char* tap;
    int money;
    bool bought;
  };
  const Case cases[] = {
      {"400 577", 50, true},
      {"400 507", 150, false},  // on the pavement below the panel
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    {
      auto prefs = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
      prefs->SetInt("GAME_LEVEL", 4);
      prefs->Flush();
    }
    std::ofstream(dir / "buy.txt") << "0 stick 0.51 0.86\n8.6 stick 0 0\n11.5 tap " << c.tap << "\n12 end\n";
    const auto output = dir / "run.log";
    ASSERT_EQ(ExitStatus(StartApp({"--headless", "--data-dir", dir.Path().string(), "--seed", "3", "--frames", "760",
                                   "--input-script", (dir / "buy.txt").string()},
                                  output)),
              0);
    const std::string text = ReadAll(output);
    EXPECT_NE(LineStarting(text, "level 4 \"Hilltop\" | money " + std::to_string(c.money) + " |"), "")
        << c.tap << "\n" << text;
    EXPECT_EQ(LineStarting(text, "building \"House, foundations\"") != "", c.bought) << c.tap << "\n" << text;
  }
}

}  // namespace
