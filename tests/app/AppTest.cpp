#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/AppRun.h"
#include "engine/platform/desktop/AnalyticsQueue.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "support/LoopbackCollector.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;
using test::RunApp;


Strings Lines(const std::filesystem::path& file) {
  Strings out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

/// An event as one line: "start Level 0 started", "Money balance changed.=100",
/// "Tutorial state changed. New State=WELCOME".
std::string Describe(const nlohmann::json& e) {
  std::string s = e["kind"] == "progression" ? e["status"].get<std::string>() + " " + e["text"].get<std::string>()
                                             : e["text"].get<std::string>();
  if (e.contains("value")) s += "=" + std::to_string(static_cast<int>(e["value"].get<float>()));
  if (e.contains("fields")) {
    for (auto& [k, v] : e["fields"].items()) s += " " + k + "=" + v.get<std::string>();
  }
  return s;
}

Strings Describe(const std::vector<nlohmann::json>& events) {
  Strings out;
  for (auto& e : events) out.push_back(Describe(e));
  return out;
}

/// The events of `all` whose line starts with `prefix`.
Strings Starting(const Strings& all, const std::string& prefix) {
  Strings out;
  for (auto& s : all) {
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  }
  return out;
}

/// How many events a run left undelivered in its queue.
size_t Undelivered(const std::filesystem::path& data) {
  std::string error;
  auto queue = engine::AnalyticsQueue::Open(data / "analytics.db", 100000, error);
  EXPECT_TRUE(queue) << error;
  return queue ? queue->Oldest(100000).size() : 0;
}

int ShippedLevelCount() {
  std::ifstream settingsFile(std::string(TRADESFOLK_ASSETS) + "/settings/game.json");
  EXPECT_TRUE(settingsFile) << "the shipped game settings";
  return settingsFile ? static_cast<int>(nlohmann::json::parse(settingsFile)["fields"]["levelsList"].size()) : 0;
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
  // Five minutes of game time, the longest a level may take; it stops once the level is won.
  ASSERT_EQ(RunApp({"--headless", "--frames", "18000", "--wins", "1", "--data-dir", data.Path().string()}, {}), 0);
  auto prefs = engine::SqlitePreferenceStore::Open(data / "prefs.db");
  EXPECT_EQ(prefs->GetInt("GAME_LEVEL", 0), 1);
}

/// One headless autoplay run with its own data folder and collector: what it printed and sent.
struct SeededRun {
  Strings events;
  std::string digest;  // the "seed N | crowd digest D" line
};

SeededRun PlaySeeded(const std::string& seed, int frames) {
  test::TempDir data;
  test::LoopbackCollector collector;
  const auto output = data / "run.log";
  SeededRun run;
  std::vector<std::string> args{"--headless",         "--frames",        std::to_string(frames), "--data-dir",
                                data.Path().string(), "--analytics-url", collector.Url()};
  if (!seed.empty()) args.insert(args.end(), {"--seed", seed});  // none: the game picks one
  EXPECT_EQ(RunApp(args, {}, output), 0);
  EXPECT_EQ(Undelivered(data.Path()), 0u) << "the run delivers every event before it ends";
  run.events = Describe(collector.Events());
  for (const std::string& line : Lines(output)) {
    if (line.rfind("seed ", 0) == 0) run.digest = line;
  }
  return run;
}

TEST(AppTest, TheSameSeedAndFrameCountReplayTheSameEventsAndTheSameCrowd) {
  // Long enough to win the first level and start the second: the tutorial, a win and a level change.
  constexpr int kFrames = 60 * 240;
  // Three processes of their own, each with its own data folder and collector: played side by
  // side, the test takes the time of one (four minutes of play each under the sanitizer).
  auto play = [](const char* seed) {
    return std::async(std::launch::async, PlaySeeded, std::string(seed), int{kFrames});
  };
  std::future<SeededRun> firstRun = play("31");
  std::future<SeededRun> againRun = play("31");
  std::future<SeededRun> otherRun = play("32");
  const SeededRun first = firstRun.get();
  const SeededRun again = againRun.get();
  const SeededRun other = otherRun.get();
  ASSERT_FALSE(first.digest.empty()) << "the run prints its seed and crowd digest";
  EXPECT_EQ(first.digest.substr(0, 8), "seed 31 ");
  EXPECT_EQ(first.events, again.events);
  EXPECT_EQ(first.digest, again.digest);
  EXPECT_NE(Starting(first.events, "complete Level 0"), Strings{}) << "the first level is won";
  EXPECT_NE(first.digest.substr(first.digest.find("digest")), other.digest.substr(other.digest.find("digest")))
      << "another seed, another crowd";
}

TEST(AppTest, ARunWithoutASeedPrintsTheSeedThatReplaysIt) {
  constexpr int kFrames = 60 * 25;
  const SeededRun first = PlaySeeded("", kFrames);
  ASSERT_EQ(first.digest.rfind("seed ", 0), 0u) << "the run prints its seed: " << first.digest;
  const std::string seed = first.digest.substr(5, first.digest.find(' ', 5) - 5);
  const SeededRun replay = PlaySeeded(seed, kFrames);
  EXPECT_EQ(replay.digest, first.digest) << "seed " << seed << " gives another crowd";
  EXPECT_EQ(replay.events, first.events);
  EXPECT_FALSE(first.events.empty());
}

TEST(AppTest, ASeedThatIsNoWholeNumberIsRefusedByName) {
  for (const char* bad : {"-3", "abc", "1.5", "99999999999999999999999", ""}) {
    test::TempDir dir;
    const auto output = dir / "run.log";
    EXPECT_NE(RunApp({"--headless", "--seed", bad, "--frames", "2", "--temporary-profile"}, {}, output), 0) << bad;
    const Strings lines = Lines(output);
    ASSERT_FALSE(lines.empty()) << bad;
    EXPECT_NE(lines.front().find("--seed"), std::string::npos) << lines.front();
  }
}

// The shipped levels in turn from a stored level, and the last one once more when the run reaches it
// (it replays itself), played through the joystick by the autopilot with the real profile store and a
// real collector, one CTest test per run. Under AddressSanitizer, where a run is ten times slower,
// one seed plays the levels in stretches side by side (the last town is the longest, and plays
// twice); elsewhere three seeds play them all.
struct LevelStretch {
  int seed;
  int first;      // the stored level the run starts from
  int count;      // levels to win from there; 0: every level to the last
  friend void PrintTo(const LevelStretch& s, std::ostream* out) {
    *out << "seed " << s.seed << ", from level " << s.first << ", " << s.count << " levels";
  }
};

class ShippedLevelsTest : public ::testing::TestWithParam<LevelStretch> {};

TEST_P(ShippedLevelsTest, EachLevelIsWonInTurnAndTheLastReplaysWithEveryEventDeliveredOnce) {
  const int levels = ShippedLevelCount();
  ASSERT_GT(levels, 1);
  const LevelStretch stretch = GetParam();
  ASSERT_LT(stretch.first, levels);
  const int last = stretch.count == 0 ? levels - 1 : std::min(stretch.first + stretch.count, levels) - 1;
  const bool replaysTheLast = last == levels - 1;
  std::vector<int> expectedWon;
  for (int i = stretch.first; i <= last; ++i) expectedWon.push_back(i);
  if (replaysTheLast) expectedWon.push_back(levels - 1);
  const int wins = static_cast<int>(expectedWon.size());

  // Seven minutes of game time a level at most: a level that can be left unwinnable, or an
  // autopilot that gets stuck, runs out of frames before its win. The last town, the largest, takes
  // the autopilot 5.5 to 6 minutes on seeds 1 and 2, each time it is played.
  constexpr int kFramesPerLevel = 60 * 420;
  test::TempDir data;
  if (stretch.first > 0) {  // a profile that has got this far
    auto prefs = engine::SqlitePreferenceStore::Open(data / "prefs.db");
    prefs->SetInt("GAME_LEVEL", stretch.first);
    prefs->Flush();
  }
  test::LoopbackCollector collector;
  const auto output = data / "run.log";
  ASSERT_EQ(RunApp({"--headless", "--seed", std::to_string(stretch.seed), "--frames",
                    std::to_string(kFramesPerLevel * wins), "--wins", std::to_string(wins), "--data-dir",
                    data.Path().string(), "--analytics-url", collector.Url()},
                   {}, output),
            0);

  // Each level won, in turn: the autopilot's line "AutoPilot: level N "name" won | game time ...".
  std::vector<int> won;
  for (const std::string& line : Lines(output)) {
    const auto at = line.find("AutoPilot: level ");
    if (at == std::string::npos || line.find("\" won | game time ") == std::string::npos) continue;
    won.push_back(std::stoi(line.substr(at + 17)));
  }
  EXPECT_EQ(won, expectedWon);

  // The stored level advances with each win and stays on the last one, which replays.
  auto prefs = engine::SqlitePreferenceStore::Open(data / "prefs.db");
  EXPECT_EQ(prefs->GetInt("GAME_LEVEL", 0), std::min(last + 1, levels - 1));
  EXPECT_EQ(Undelivered(data.Path()), 0u) << "every event reached the collector";
  Strings events = Describe(collector.Events());
  // The run stops a second after the last win, by when the win screen may have been tapped and the
  // next level (or the last once more) started: that start is left out below.
  const int afterLast = std::min(last + 1, levels - 1);
  const auto lastStart = std::find(events.rbegin(), events.rend(), fmt::format("start Level {0} started", afterLast));
  const auto lastCompletion =
      std::find(events.rbegin(), events.rend(), fmt::format("complete Level {0} completed", expectedWon.back()));
  if (lastStart < lastCompletion) {
    // From the level change that led to it: "Game level changed.", the start money, the start.
    const auto change = std::find_if(lastStart, events.rend(),
                                     [](const std::string& e) { return e.rfind("Game level changed.", 0) == 0; });
    ASSERT_NE(change, events.rend());
    events.erase(std::prev(change.base()), events.end());
  }
  // The stored level read at start, then each level the wins led to.
  Strings expectedLevels{"Game level changed.=" + std::to_string(stretch.first)};
  for (size_t i = 1; i < expectedWon.size(); ++i) {
    expectedLevels.push_back("Game level changed.=" + std::to_string(expectedWon[i]));
  }
  EXPECT_EQ(Starting(events, "Game level changed."), expectedLevels);

  // Every start and completion in order, the last level's twice when the run reaches it.
  Strings expectedProgress;
  for (int level : expectedWon) {
    expectedProgress.push_back(fmt::format("start Level {0} started", level));
    expectedProgress.push_back(fmt::format("complete Level {0} completed", level));
  }
  Strings both;
  for (const std::string& e : events) {
    if (e.rfind("start ", 0) == 0 || e.rfind("complete ", 0) == 0) both.push_back(e);
  }
  EXPECT_EQ(both, expectedProgress);

  // The tutorial's steps of the first two levels, in the order of its table; the steps taken by a
  // tap (FIND_A_TAXI, GO_TO_THE_FARM) are stored without an event.
  const std::string step = "Tutorial state changed. New State=";
  if (stretch.first == 0 && last >= 1) {
    Strings expectedTutorial;
    for (const char* s : {"WELCOME", "MOVE_HERE", "FIND_BUILDERS", "BRING_BUILDERS", "BUILD_MORE_HOUSES",
                          "HAVE_MONEY_TO_MOVE", "FARM_ALMOST_COMPLETE", "FARM_WILL_WORK", "COLLECT_MONEY_TO_COMPLETE"}) {
      expectedTutorial.push_back(step + s);
    }
    EXPECT_EQ(Starting(events, "Tutorial state changed."), expectedTutorial);
  }
  const auto thirdLevel =
      stretch.first >= 2 ? events.begin() : std::find(events.begin(), events.end(), "start Level 2 started");
  EXPECT_EQ(Starting(Strings(thirdLevel, events.end()), "Tutorial state changed."), Strings{})
      << "no tutorial step after the first two levels";

  // Each event once: no id delivered twice, and every id distinct.
  EXPECT_EQ(collector.Repeats(), 0);
  std::set<std::string> ids;
  for (const auto& e : collector.Events()) ids.insert(e["id"].get<std::string>());
  EXPECT_EQ(ids.size(), collector.Events().size());
}

std::string StretchName(const ::testing::TestParamInfo<LevelStretch>& info) {
  const LevelStretch& s = info.param;
  return fmt::format("Seed{}From{}{}", s.seed, s.first, s.count == 0 ? std::string("ToTheEnd") : fmt::format("Take{}", s.count));
}

#if defined(__SANITIZE_ADDRESS__)
INSTANTIATE_TEST_SUITE_P(Stretch, ShippedLevelsTest,
                         ::testing::Values(LevelStretch{1, 0, 3}, LevelStretch{1, 3, 3}, LevelStretch{1, 6, 1},
                                           LevelStretch{1, 7, 0}),
                         StretchName);
#else
INSTANTIATE_TEST_SUITE_P(Stretch, ShippedLevelsTest,
                         ::testing::Values(LevelStretch{1, 0, 0}, LevelStretch{2, 0, 0}, LevelStretch{3, 0, 0}),
                         StretchName);
#endif

// The shipped levels from the first, played in turn by the autopilot that knows only the screen
// (what the camera shows, the HUD and its goal markers), with a person's reaction time and an
// unsteady thumb: each of the first `levels` is won, in six minutes of game time at most.
void ExpectSightedWins(int seed, int levels) {
  constexpr double kMostSeconds = 6 * 60;
  // Frames for every level at its longest; the run stops a few seconds after the last win.
  const int frames = static_cast<int>(60 * kMostSeconds) * levels;
  test::TempDir dir;
  const auto output = dir / "run.log";
  ASSERT_EQ(RunApp({"--headless", "--autopilot", "sighted", "--seed", std::to_string(seed), "--frames",
                    std::to_string(frames), "--wins", std::to_string(levels), "--temporary-profile"},
                   {}, output),
            0);
  // "AutoPilot (sighted): level N "name" won | game time T s | ..."
  const std::string won = "AutoPilot (sighted): level ";
  std::vector<int> levelsWon, expected;
  for (const std::string& line : Lines(output)) {
    const auto at = line.find(won);
    const auto time = line.find("\" won | game time ");
    if (at == std::string::npos || time == std::string::npos) continue;
    levelsWon.push_back(std::stoi(line.substr(at + won.size())));
    const double seconds = std::stod(line.substr(time + 18));
    EXPECT_LE(seconds, kMostSeconds) << line;
  }
  for (int i = 0; i < levels; ++i) expected.push_back(i);
  EXPECT_EQ(levelsWon, expected);
}

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizer the sighted autopilot's snapshot of every drawn object each frame makes a
// whole play-through take a quarter of an hour: the first two towns (the tutorial, money to
// collect, the finish and the win screen) go through its code; every town on three seeds is
// the optimised build's test below.
TEST(SightedLevelsTest, TheFirstTwoLevelsAreWonInTurnWithinSixMinutesEach) {
  ExpectSightedWins(1, 2);
}
#else
// A person can win each level: every shipped level, one CTest test per seed.
class SightedLevelsTest : public ::testing::TestWithParam<int> {};

TEST_P(SightedLevelsTest, EveryLevelIsWonInTurnWithinSixMinutesEach) {
  const int levels = ShippedLevelCount();
  ASSERT_GT(levels, 1);
  ExpectSightedWins(GetParam(), levels);
}

INSTANTIATE_TEST_SUITE_P(Seed, SightedLevelsTest, ::testing::Values(1, 2, 3));
#endif

}  // namespace
