// Starts the game on the fixture scene with its stores in the given data folder, stores game
// level 2 (with "settings" after the folder: changes two settings instead), says "ready" and waits
// to be killed. The kill tests check what survives.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Source/Controllers/GameController.h"
#include "Source/PlayerOptions.h"
#include "Source/PlayerProfile.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/desktop/QueuedAnalytics.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::filesystem::path data = argv[1];
  engine::Log::SetConsoleEnabled(false);
  engine::EngineOptions options;
  options.jobs = engine::JobBackend::Inline;
  options.assetsRoot = TRADESFOLK_TEST_DATA;
  engine::Engine e(options);
  e.SetPreferences(engine::SqlitePreferenceStore::Open(data / "prefs.db"));
  e.SetAnalytics(engine::QueuedAnalytics::Open(data / "analytics.db", engine::AnalyticsConfig{}));
  auto scene = e.Assets().LoadTemplate("game/scenes/main.json");
  if (!scene) {
    std::fprintf(stderr, "%s\n", scene.Error().ToString().c_str());
    return 3;
  }
  e.Instantiate(*scene.Value());
  for (int i = 0; i < 10; ++i) e.Step(1.0f / 60.0f);
  if (argc > 2 && std::strcmp(argv[2], "settings") == 0) {
    Source::PlayerOptions options = Source::PlayerOptions::Load(e.Preferences());
    options.Set(Source::PlayerOptions::Option::JOYSTICK_SIDE, Source::PlayerOptions::LEFT_SIDE);
    options.Set(Source::PlayerOptions::Option::SHADOWS_ON, 0);
  } else {
    Source::Controllers::GameController::Instance(e)->GetPlayerProfile()->SetGameLevel(2);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
