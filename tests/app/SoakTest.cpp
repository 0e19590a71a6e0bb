// The soak: the shipped game played by the autopilot for a long stretch of game time in one process
// (under AddressSanitizer in CI), watching that what the game keeps alive returns to the same level
// from one level to the next. At every level start it prints the live objects (and those outside the
// level and its crowd), the running tweens, routines and real-time delays, the heap in use and the
// process's resident memory, and compares them, with a margin: objects with the first start of the
// same level, memory with its second start (the first after a whole play of it), tweens, routines and
// delays with the first level start.
//
//   TRADESFOLK_SOAK_MINUTES      game minutes to play (default 15: the last level starts three times)
//   TRADESFOLK_SOAK_START_LEVEL  the stored level to start from (default: the last, which replays)
//
// bench/soak.sh runs the full hour from the first level.

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Source/CharacterView.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/AutoPilot.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Level.h"
#include "Source/PlayerProfile.h"
#include "engine/core/Log.h"
#include "engine/input/InputSettings.h"
#include "engine/loop/Engine.h"
#include "engine/platform/desktop/QueuedAnalytics.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
// A smaller quarantine for this test program, so that the soak's resident memory settles within
// minutes; ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }
#endif

namespace {

using Source::Controllers::GameController;

double EnvNumber(const char* name, double fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (*end != '\0' || value < 0) {
    ADD_FAILURE() << name << " must be a number of 0 or more, not '" << text << "'";
    return fallback;
  }
  return value;
}

/// Bytes of heap in use: the sanitizer's count under AddressSanitizer (its quarantine aside), else
/// glibc's.
double HeapMegabytes() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#endif
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

size_t CountTree(const engine::Transform& t) {
  size_t n = 1;
  for (const engine::Transform* child : t.Children()) n += CountTree(*child);
  return n;
}

struct Sample {
  int level = 0;
  int visit = 0;
  double gameTime = 0.0;
  size_t objects = 0;
  size_t outside = 0;  // objects neither in the level's tree nor in the crowd's characters
  size_t tweens = 0;
  size_t routines = 0;
  size_t delays = 0;
  double heapMb = 0.0;
  double residentMb = 0.0;

  std::string ToString() const {
    return fmt::format(
        "soak: level {} (visit {}) at {:.0f} s | objects {} (outside the level {}) | tweens {} | "
        "routines {} | delays {} | heap {:.1f} MB | resident {:.1f} MB",
        level, visit, gameTime, objects, outside, tweens, routines, delays, heapMb, residentMb);
  }
};

Sample Measure(engine::Engine& e, GameController& game, int visit) {
  Sample s;
  s.level = game.GetPlayerProfile()->GameLevel();
  s.visit = visit;
  s.gameTime = e.GetTime().GameTime();
  s.objects = e.GetScene().ObjectCount();
  size_t owned = game._currentLevelObject ? CountTree(game._currentLevelObject->GetTransform()) : 0;
  if (game.crowdController) {
    owned += CountTree(game.crowdController->GetTransform());
  }
  s.outside = s.objects - std::min(owned, s.objects);
  s.tweens = e.Tweens().ActiveCount();
  s.routines = e.Routines().RunningCount();
  s.delays = e.Delays().PendingCount();
  s.heapMb = HeapMegabytes();
  s.residentMb = ResidentMegabytes();
  return s;
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory aside before it reuses it (its quarantine, 256 MB by default,
// capped for this program below), so the resident memory climbs by up to that much whatever the
// game does; the heap in use is its own count and is checked tightly.
constexpr double kQuarantineMb = 64.0;
#else
constexpr double kQuarantineMb = 0.0;
#endif

/// Whether `value` is within `fraction` of `reference`, plus `slack`.
bool Near(double value, double reference, double fraction, double slack) {
  return std::abs(value - reference) <= reference * fraction + slack;
}

TEST(SoakTest, WhatTheGameKeepsAliveReturnsToTheSameLevelFromLevelToLevel) {
  const double minutes = EnvNumber("TRADESFOLK_SOAK_MINUTES", 15.0);
  test::TempDir data;
  engine::EngineOptions options;
  options.seed = 5;
  options.assetsRoot = TRADESFOLK_ASSETS;
  engine::Engine e(options);
  e.SetPreferences(engine::SqlitePreferenceStore::Open(data / "prefs.db"));
  e.SetAnalytics(engine::QueuedAnalytics::Open(data / "analytics.db", engine::AnalyticsConfig{}));
  auto input = engine::InputSettings::LoadIfPresent(e.Assets());
  ASSERT_TRUE(input.Ok()) << input.Error().ToString();
  e.Input().SetSettings(input.Value());
  auto scene = e.Assets().LoadTemplate("scenes/main.json");
  ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
  engine::GameObject& root = e.Instantiate(*scene.Value());
  GameController* game = GameController::Instance(e);
  ASSERT_NE(game, nullptr);
  const int levels = static_cast<int>(game->gameSettings->levelsList.size());
  const int start = static_cast<int>(EnvNumber("TRADESFOLK_SOAK_START_LEVEL", levels - 1));
  ASSERT_LT(start, levels) << "TRADESFOLK_SOAK_START_LEVEL";
  e.Preferences().SetInt("GAME_LEVEL", start);
  root.AddComponent<Source::Controllers::AutoPilot>();

  // Errors logged by the game fail the soak as much as a crash does.
  std::vector<std::string> errors;
  const int sink = engine::Log::AddSink([&errors](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });

  // Each level is measured two seconds after it starts, once its start-up has settled.
  constexpr int kSettleFrames = 120;
  const int frames = static_cast<int>(minutes * 60.0 * 60.0);
  std::vector<Sample> samples;
  std::map<int, int> visits;
  int32_t levelSeen = 0;
  int measureAt = -1;
  for (int i = 0; i < frames; ++i) {
    e.Step(1.0f / 60.0f);
    const int32_t level = game->_currentLevelObject ? game->_currentLevelObject->GetGameObject().InstanceId() : 0;
    if (level != levelSeen) {
      levelSeen = level;
      measureAt = i + kSettleFrames;
    }
    if (i == measureAt) {
      samples.push_back(Measure(e, *game, ++visits[game->GetPlayerProfile()->GameLevel()]));
      std::printf("%s\n", samples.back().ToString().c_str());
      std::fflush(stdout);
    }
  }
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(errors, std::vector<std::string>{});
  ASSERT_GE(samples.size(), 2u) << "the soak played too short a time to compare two level starts";

  // The tweens, routines and delays of a level go with it: every level starts with about as few
  // running as the first one did, however many levels came before.
  const Sample& firstStart = samples.front();
  for (const Sample& s : samples) {
    EXPECT_TRUE(Near(static_cast<double>(s.tweens), static_cast<double>(firstStart.tweens), 0.1, 5.0)) << s.ToString();
    EXPECT_TRUE(Near(static_cast<double>(s.routines), static_cast<double>(firstStart.routines), 0.1, 5.0))
        << s.ToString();
    EXPECT_TRUE(Near(static_cast<double>(s.delays), static_cast<double>(firstStart.delays), 0.1, 5.0)) << s.ToString();
  }
  // A level played again starts with the objects it started with before. (Objects outside the
  // level's tree, such as its task rows in the UI, differ from level to level.) Memory is held to
  // the level's second start: what is made the first time it is needed and then kept for reuse
  // (each character's effects once played, the scene's lists at their longest) reaches its size
  // during the first play, by as much as the play asked for (how many characters took part), so
  // growth from the second start on is what a level leaves behind.
  std::map<int, Sample> first, second;
  int thirdStarts = 0;
  for (const Sample& s : samples) {
    auto [it, inserted] = first.emplace(s.level, s);
    if (inserted) continue;
    const Sample& f = it->second;
    EXPECT_TRUE(Near(static_cast<double>(s.objects), static_cast<double>(f.objects), 0.02, 10.0)) << s.ToString();
    EXPECT_TRUE(Near(static_cast<double>(s.outside), static_cast<double>(f.outside), 0.0, 4.0)) << s.ToString();
    auto [afterPlay, secondStart] = second.emplace(s.level, s);
    if (secondStart) continue;
    ++thirdStarts;
    const Sample& f2 = afterPlay->second;
    EXPECT_LE(s.heapMb, f2.heapMb * 1.05 + 1.0) << s.ToString();
    EXPECT_LE(s.residentMb, f2.residentMb * 1.25 + 64.0 + kQuarantineMb) << s.ToString();
  }
  EXPECT_GT(thirdStarts, 0) << "no level started a third time: memory was compared with nothing";
}

}  // namespace
