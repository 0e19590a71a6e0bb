/*
 * Plays through the level list to check when town files are read and what happens when one cannot
 * be used. Entries are lazy references: Get() is null until the town is reached, and NextLevel
 * followed by two frames brings the reading about. On failure the game stays in the town it had,
 * with level and money unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "GameFixture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/ui/Graphic.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class LevelsWhenPlayedTest : public test::GameFixture {};

TEST_F(LevelsWhenPlayedTest, OnlyThePlayedLevelIsReadAtStartAndTheNextOneWhenItIsReached) {
  StartGame();
  // Held by reference, so the checks after NextLevel see the game's own list as it fills in.
  const auto& levels = Game().gameSettings->levelsList;
  ASSERT_GE(levels.size(), 3u);
  EXPECT_NE(levels[0].Get(), nullptr);
  EXPECT_EQ(levels[1].Get(), nullptr);
  EXPECT_EQ(levels[2].Get(), nullptr);
  EXPECT_EQ(levels[1].Path(), "game/levels/level_1.json");
  Game().NextLevel();
  Step(2);
  EXPECT_EQ(Profile().GameLevel(), 1);
  ASSERT_NE(levels[1].Get(), nullptr);
  EXPECT_EQ(CurrentLevel().levelName, "Village 2");
  EXPECT_EQ(levels[2].Get(), nullptr);
}

// A town whose file is broken is found out when it is reached: the game says which and goes on in
// the town just won, with the stored level where it was.
TEST_F(LevelsWhenPlayedTest, ABrokenNextTownIsNamedAndTheTownWonIsPlayedAgain) {
  StartGame();
  test::TempDir other;
  std::filesystem::create_directories(other / "levels");
  struct Case {
    const char* name;
    const char* text;  // null: no file
    const char* expected;
  };
  const Case cases[] = {
      {"cut off", R"({"name": "Broken", "components": [)", "levels/broken.json: "},
      {"no level on its root", R"({"name": "Not a level"})", "expected a template whose root carries"},
      {"missing", nullptr, "levels/broken.json: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a file that is not there is no error, so this also works in the first case. The
    // last case writes nothing afterwards and so leaves the path missing.
    std::filesystem::remove(other / "levels/broken.json");
    if (c.text) std::ofstream(other / "levels/broken.json") << c.text;
    engine::AssetDatabase database(other.Path());
    auto& levels = Game().gameSettings->levelsList;
    // Cuts the list back to the first town, dropping the entry of the case before, so that the
    // broken town lands at index 1, the one NextLevel goes to.
    levels.resize(1);
    levels.push_back(engine::LazyTemplateRef<Source::Level>("levels/broken.json", database));
    const int money = Profile().Money();
    test::LogCapture log;
    Game().NextLevel();
    Step(2);
    EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, "GameController: not starting level 1: "));
    EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, c.expected));
    // The stored level must not move on, or the next start would lead straight into the broken
    // town.
    EXPECT_EQ(Profile().GameLevel(), 0);
    EXPECT_EQ(Profile().Money(), money);
    EXPECT_EQ(CurrentLevel().levelName, "Village 1");
    EXPECT_EQ(Game().uiController->levelNameText->text, "Town 2 cannot be opened");
  }
}

}  // namespace
