#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "fuzz/LevelWithTemplates.h"
#include "Source/Configuration/GameSettings.h"
#include "engine/assets/ComponentRegistry.h"

namespace {

class LevelFuzzRegressionTest : public test::GameFixture {};

// Level files kept by scripts/fuzz.sh, and the crowds at and past the limits. Each is played as
// the level fuzzer plays it: a level that loads becomes the game's only level and runs for a few
// frames; anything else must be refused with an error.
TEST_F(LevelFuzzRegressionTest, EveryKeptLevelPlaysOrIsRefusedCleanly) {
  StartGame();
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TRADESFOLK_TEST_DATA) + "/fuzz-levels")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto r = engine.Assets().LoadTemplateFromText("game/levels/fuzz.json", text.str());
    ++files;
    if (!r.Ok()) {
      EXPECT_FALSE(r.Error().message.empty());
      continue;
    }
    bool isLevel = false;
    for (auto* type : r.Value()->RootComponentTypes()) isLevel = isLevel || type->IsA<Source::Level>();
    if (!isLevel) continue;
    Game().gameSettings->levelsList = {engine::TemplateRef<Source::Level>(r.Value())};
    Game().RestartLVL();
    Step(3);
    EXPECT_LE(Game().crowdController->GetCurrentActiveCrowdCount(), Source::Level::kMaxWorkers);
  }
  EXPECT_GT(files, 0);
}

// Levels with their templates kept by scripts/fuzz.sh (and its seeds), played as that fuzzer plays
// them: settings that load with a level of few objects are played for two frames; the rest must be
// refused with an error.
TEST_F(LevelFuzzRegressionTest, EveryKeptLevelWithItsTemplatesPlaysOrIsRefusedCleanly) {
  StartGame();
  const fuzz::LevelWithTemplates files(TRADESFOLK_TEST_DATA);
  int played = 0, refused = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(TRADESFOLK_TEST_DATA) + "/fuzz-combinations")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto settings = files.Load(text.str());
    if (!settings.Ok()) {
      EXPECT_FALSE(settings.Error().message.empty());
      ++refused;
      continue;
    }
    if (fuzz::LevelWithTemplates::PlayIfSmall(engine, settings.Value())) ++played;
    Step(1);
  }
  // The seeds hold a small level that plays and a crowd of heavy characters that is refused.
  EXPECT_GT(played, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
