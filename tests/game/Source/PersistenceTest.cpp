/*
 * Runs the game on SQLite-backed preferences and analytics to check what survives from one process
 * to the next. Both stores live in one temporary folder, and events travel from the queue there to
 * a collector on the local machine. For the kill tests a separate helper program uses that folder
 * first and is killed; the test then opens the same files and looks for the stored level, the
 * settings and the queued events.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "Source/PlayerOptions.h"
#include "engine/platform/desktop/AnalyticsQueue.h"
#include "engine/platform/desktop/QueuedAnalytics.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "support/LoopbackCollector.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using Strings = std::vector<std::string>;

/// The game with the desktop stores in a temporary data folder, sending to a loopback collector.
class PersistenceTest : public test::GameFixture {
 protected:
  // Call this before StartGame, because starting already loads the profile and sends events. The
  // short backoff, 0.02 to 0.1 seconds, keeps a retry from holding up the test.
  void UseRealServices(const std::string& collectorUrl) {
    engine.SetPreferences(engine::SqlitePreferenceStore::Open(data / "prefs.db"));
    engine::AnalyticsConfig config;
    config.collectorUrl = collectorUrl;
    config.minBackoffSeconds = 0.02;
    config.maxBackoffSeconds = 0.1;
    engine.SetAnalytics(engine::QueuedAnalytics::Open(data / "analytics.db", config));
  }
  // Flattens each event to one line for comparison: a progression event gets its status in front,
  // a value is cut to a whole number, and fields follow as key=value. A value of 250.0 gives
  // "Money balance changed.=250".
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
  // Delivery runs beside the game, so the events are waited for before they are compared.
  ASSERT_TRUE(collector.WaitForEvents(5));
  EXPECT_EQ(Texts(collector.Events()),
            (Strings{"Money balance changed.=250", "Game level changed.=0", "Tutorial state changed. New State=WELCOME",
                     "Money balance changed.=100", "start Level 0 started"}));
  std::set<std::string> sessions;
  for (auto& e : collector.Events()) sessions.insert(e["session"].get<std::string>());
  EXPECT_EQ(sessions.size(), 1u) << "one session per run";
}

/// Starts the kill helper on `data` (with `mode` after it, when given), waits for its "ready" and
/// kills it with SIGKILL.
void RunAndKill(const std::filesystem::path& data, std::string mode = "") {
  // The helper's standard output is tied to this pipe, which is how its "ready" gets here.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string dataArg = data.string();
  // The array must end in a null pointer. With an empty mode the third entry is already null, so
  // the helper receives the folder as its one argument.
  char* argv[] = {const_cast<char*>(KILL_HELPER), dataArg.data(), mode.empty() ? nullptr : mode.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, KILL_HELPER, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go: while it is open, read would not report the end
  // of the stream if the helper died before saying "ready", and the loop below would hang.
  close(out[1]);
  std::string said;
  char c;
  while (said.find("ready") == std::string::npos && read(out[0], &c, 1) == 1) said += c;
  close(out[0]);
  ASSERT_NE(said.find("ready"), std::string::npos) << "the helper did not start";
  // SIGKILL cannot be caught, so the helper gets no chance to flush or close anything; what is
  // found later was already stored.
  kill(pid, SIGKILL);
  int status = 0;
  // Waiting reaps the process and makes sure it has ended before its files are opened again.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(PersistenceTest, AProcessKilledRightAfterStoringTheLevelResumesThereAndLosesNoEvent) {
  RunAndKill(data.Path());
  // What the killed run left queued (no collector was configured for it).
  std::set<std::string> queuedIds;
  {
    // The queue is opened in a scope of its own, so it is closed before the game opens the same
    // file.
    std::string error;
    auto queue = engine::AnalyticsQueue::Open(data / "analytics.db", 1000, error);
    ASSERT_TRUE(queue) << error;
    for (auto& e : queue->Oldest(1000)) queuedIds.insert(e.id);
  }
  ASSERT_GE(queuedIds.size(), 6u) << "the start events and the level change";

  test::LoopbackCollector collector;
  UseRealServices(collector.Url());
  StartGame();
  // Level 2 can only come from the folder, as a fresh profile starts at level 0.
  EXPECT_EQ(Profile().GameLevel(), 2);
  EXPECT_EQ(CurrentLevel().levelName, "Village 3");
  // The new run adds: money and level from loading, the level's start money, the level start.
  ASSERT_TRUE(collector.WaitForEvents(queuedIds.size() + 4));
  std::set<std::string> delivered;
  for (auto& e : collector.Events()) delivered.insert(e["id"].get<std::string>());
  // Ids are compared and not texts, since different events may read the same.
  for (auto& id : queuedIds) EXPECT_EQ(delivered.count(id), 1u) << id;
  EXPECT_EQ(collector.Repeats(), 0) << "each event exactly once";
  auto texts = Texts(collector.Events());
  // The old events come before the new ones. With six queued, the killed run's last is at index 5
  // and the new run's four follow.
  EXPECT_EQ(texts[queuedIds.size() - 1], "Game level changed.=2") << "the killed run's last event";
  EXPECT_EQ(Strings(texts.end() - 4, texts.end()), (Strings{"Money balance changed.=100", "Game level changed.=2",
                                                            "Money balance changed.=300", "start Level 2 started"}));
}

TEST_F(PersistenceTest, SettingsChangedRightBeforeAKillAreThereAtTheNextStart) {
  // The second argument puts the helper in its settings mode; the options are then read straight
  // from the store, without starting a game.
  RunAndKill(data.Path(), "settings");
  auto store = engine::SqlitePreferenceStore::Open(data / "prefs.db");
  const Source::PlayerOptions options = Source::PlayerOptions::Load(*store);
  using Option = Source::PlayerOptions::Option;
  EXPECT_EQ(options.Get(Option::JOYSTICK_SIDE), Source::PlayerOptions::LEFT_SIDE);
  EXPECT_EQ(options.Get(Option::SHADOWS_ON), 0);
  EXPECT_EQ(options.Get(Option::JOYSTICK_SIZE), Source::PlayerOptions::MEDIUM) << "untouched: the default";
}

}  // namespace
