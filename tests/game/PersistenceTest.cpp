#include <gtest/gtest.h>
#include <fcntl.h>

#include <fstream>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "engine/platform/AnalyticsQueue.h"
#include "engine/platform/QueuedAnalytics.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "support/LoopbackCollector.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using Strings = std::vector<std::string>;

/// The game with the desktop stores in a temporary data folder, sending to a loopback collector.
class PersistenceTest : public test::GameFixture {
 protected:
  void UseRealServices(const std::string& collectorUrl) {
    engine.SetPreferences(engine::SqlitePreferenceStore::Open(data / "prefs.db"));
    engine::AnalyticsConfig config;
    config.collectorUrl = collectorUrl;
    config.minBackoffSeconds = 0.02;
    config.maxBackoffSeconds = 0.1;
    engine.SetAnalytics(engine::QueuedAnalytics::Open(data / "analytics.db", config));
  }
  static Strings Texts(const std::vector<nlohmann::json>& events) {
    Strings out;
    for (auto& e : events) {
      std::string s = e["kind"] == "progression" ? e["status"].get<std::string>() + " " + e["text"].get<std::string>()
                                                 : e["text"].get<std::string>();
      if (e.contains("value")) s += "=" + std::to_string(static_cast<int>(e["value"].get<float>()));
      if (e.contains("fields")) {
        for (auto& [k, v] : e["fields"].items()) s += " " + k + "=" + v.get<std::string>();
      }
      out.push_back(s);
    }
    return out;
  }
  test::TempDir data;
};

TEST_F(PersistenceTest, AFreshStartSendsItsEventsInOrderToARealCollector) {
  test::LoopbackCollector collector;
  UseRealServices(collector.Url());
  StartGame();
  ASSERT_TRUE(collector.WaitForEvents(5));
  EXPECT_EQ(Texts(collector.Events()),
            (Strings{"Money balance changed.=250", "Game level changed.=0", "Tutorial state changed. New State=WELCOME",
                     "Money balance changed.=100", "start Level 0 started"}));
  std::set<std::string> sessions;
  for (auto& e : collector.Events()) sessions.insert(e["session"].get<std::string>());
  EXPECT_EQ(sessions.size(), 1u) << "one session per run";
}

/// Starts the kill helper on `data`, waits for its "ready" and kills it with SIGKILL.
void RunAndKill(const std::filesystem::path& data) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string dataArg = data.string();
  char* argv[] = {const_cast<char*>(KILL_HELPER), dataArg.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, KILL_HELPER, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string said;
  char c;
  while (said.find("ready") == std::string::npos && read(out[0], &c, 1) == 1) said += c;
  close(out[0]);
  ASSERT_NE(said.find("ready"), std::string::npos) << "the helper did not start";
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(PersistenceTest, AProcessKilledRightAfterStoringTheLevelResumesThereAndLosesNoEvent) {
  RunAndKill(data.Path());
  // What the killed run left queued (no collector was configured for it).
  std::set<std::string> queuedIds;
  {
    std::string error;
    auto queue = engine::AnalyticsQueue::Open(data / "analytics.db", 1000, error);
    ASSERT_TRUE(queue) << error;
    for (auto& e : queue->Oldest(1000)) queuedIds.insert(e.id);
  }
  ASSERT_GE(queuedIds.size(), 6u) << "the start events and the level change";

  test::LoopbackCollector collector;
  UseRealServices(collector.Url());
  StartGame();
  EXPECT_EQ(Profile().GameLevel(), 2);
  EXPECT_EQ(CurrentLevel().levelName, "Village 3");
  // The new run adds: money and level from loading, the level's start money, the level start.
  ASSERT_TRUE(collector.WaitForEvents(queuedIds.size() + 4));
  std::set<std::string> delivered;
  for (auto& e : collector.Events()) delivered.insert(e["id"].get<std::string>());
  for (auto& id : queuedIds) EXPECT_EQ(delivered.count(id), 1u) << id;
  EXPECT_EQ(collector.Repeats(), 0) << "each event exactly once";
  auto texts = Texts(collector.Events());
  EXPECT_EQ(texts[queuedIds.size() - 1], "Game level changed.=2") << "the killed run's last event";
  EXPECT_EQ(Strings(texts.end() - 4, texts.end()), (Strings{"Money balance changed.=100", "Game level changed.=2",
                                                            "Money balance changed.=300", "start Level 2 started"}));
}

}  // namespace

namespace {

/// Runs the game's executable to its end and returns its exit status; with `outputFile`, what it
/// prints goes there.
int RunApp(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
           const std::filesystem::path& outputFile = {}) {
  std::vector<char*> argv{const_cast<char*>(TRADESFOLK_APP)};
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  for (auto& e : extraEnv) envStrings.push_back(e);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, TRADESFOLK_APP, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AppTest, ADataFolderThatCannotHoldTheProfileEndsTheRunUnlessTheProfileIsThrowaway) {
  test::TempDir dir;
  std::ofstream(dir / "a-file") << "x";
  const std::string unusable = (dir / "a-file" / "data").string();
  EXPECT_NE(RunApp({"--headless", "--idle", "--frames", "2", "--data-dir", unusable}, {}), 0);
  EXPECT_EQ(RunApp({"--headless", "--idle", "--frames", "2", "--data-dir", unusable, "--temporary-profile"}, {}), 0);
}

TEST(AppTest, HeadlessRunsStartFromTheStoredProfileAndDeliverWhatTheyQueued) {
  test::TempDir data;
  test::LoopbackCollector collector;
  const std::vector<std::string> env{"TRADESFOLK_ANALYTICS_URL=" + collector.Url()};
  ASSERT_EQ(RunApp({"--headless", "--idle", "--frames", "60", "--data-dir", data.Path().string()}, env), 0);
  // The run ends by sending what it queued; a fresh install's start is five events.
  ASSERT_TRUE(collector.WaitForEvents(5, std::chrono::seconds(5)));
  EXPECT_EQ(collector.Events().back()["text"], "Level 0 started");

  {  // A stored level is where the next run starts.
    auto prefs = engine::SqlitePreferenceStore::Open(data / "prefs.db");
    prefs->SetInt("GAME_LEVEL", 1);
    prefs->Flush();
  }
  ASSERT_EQ(RunApp({"--headless", "--idle", "--frames", "10", "--data-dir", data.Path().string()}, env), 0);
  ASSERT_TRUE(collector.WaitForEvents(9, std::chrono::seconds(5)));
  auto events = collector.Events();
  EXPECT_EQ(events[8]["text"], "Level 1 started");
  EXPECT_EQ(collector.Repeats(), 0);
}

TEST(AppTest, TheHeadlessAutoplayWinsTheFirstShippedLevel) {
  // The shipped levels and stage templates, played through the joystick by the autopilot: the
  // house's three stages get built, the car is reached, and the next run would start level 1.
  test::TempDir data;
  ASSERT_EQ(RunApp({"--headless", "--frames", "4800", "--data-dir", data.Path().string()}, {}), 0);
  auto prefs = engine::SqlitePreferenceStore::Open(data / "prefs.db");
  EXPECT_EQ(prefs->GetInt("GAME_LEVEL", 0), 1);
}

TEST(AppTest, TheHeadlessAutoplayWinsEveryShippedLevelInTurnAndTheLastOnceMore) {
  // Every level of the shipped settings, played through the joystick by the autopilot on a fresh
  // profile: each is won in turn within the frame budget, and the last one, which replays itself,
  // is won a second time. A level that can be left unwinnable (or an autopilot that gets stuck)
  // runs out of frames before its win line.
  std::ifstream settingsFile(std::string(TRADESFOLK_ASSETS) + "/settings/game.json");
  ASSERT_TRUE(settingsFile) << "the shipped game settings";
  const int levels = static_cast<int>(nlohmann::json::parse(settingsFile)["fields"]["levelsList"].size());
  ASSERT_GT(levels, 1);
  constexpr int kFramesPerLevel = 60 * 300;  // five minutes of game time at 60 frames a second
  test::TempDir data;
  const auto output = data / "run.log";
  ASSERT_EQ(RunApp({"--headless", "--frames", std::to_string(kFramesPerLevel * (levels + 1)), "--data-dir",
                    data.Path().string()},
                   {}, output),
            0);
  // The autopilot's one line per won level: "AutoPilot: level N "name" won | game time ...".
  std::vector<int> won;
  std::ifstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("AutoPilot: level ");
    if (at == std::string::npos || line.find("\" won | game time ") == std::string::npos) continue;
    won.push_back(std::stoi(line.substr(at + 17)));
    EXPECT_NE(line.find(" | buildings completed "), std::string::npos) << line;
  }
  std::vector<int> expected;
  for (int i = 0; i < levels; ++i) expected.push_back(i);
  expected.push_back(levels - 1);
  ASSERT_GE(won.size(), expected.size()) << "levels won: " << won.size();
  EXPECT_EQ(std::vector<int>(won.begin(), won.begin() + static_cast<long>(expected.size())), expected);
  auto prefs = engine::SqlitePreferenceStore::Open(data / "prefs.db");
  EXPECT_EQ(prefs->GetInt("GAME_LEVEL", 0), levels - 1) << "the last level stays the stored one";
}

}  // namespace
