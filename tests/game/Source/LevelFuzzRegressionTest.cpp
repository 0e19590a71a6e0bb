#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameFixture.h"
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

}  // namespace
