/*
 * Builds small asset folders in which a level multiplies modest templates into a huge scene, and
 * checks that levels over 100,000 objects are turned away. The helpers produce JSON text for a
 * heavy template, a level and its land plots. The parameterised test writes them to a temporary
 * folder, then puts the same level to the game's settings and to the asset checker, and expects
 * one identical sentence from both. A second test places the level in a running game directly and
 * reads the refusal from the log. The expected totals follow from the helpers' object counts, so
 * the two have to change together.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "GameFixture.h"
#include "LevelChecker.h"
#include "Source/Configuration/GameSettings.h"
#include "engine/assets/AssetDatabase.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Parent folders are made first because an ofstream does not create them. The stream is a
// temporary, so it is flushed and closed at the end of the statement and the file is complete
// before a loader opens it.
void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

/// A template of 1 + 2 + 2 × 9,000 = 18,003 objects: two children of 9,000 empty objects each, every
/// array under the loader's limit of 10,000 elements; its root carries `components`.
std::string EighteenThousandObjects(const std::string& components = "[]") {
  std::string empties;
  // The first element goes in without a comma and the others with one in front, which keeps the
  // array valid JSON. A child written as {} still counts as one object.
  for (int i = 0; i < 9000; ++i) empties += i ? ",{}" : "{}";
  return R"({"name": "Heavy", "components": )" + components + R"(, "children": [{"children": [)" + empties + R"(]}, {"children": [)" + empties + "]}]}";
}

// One level and the verdict expected on it. The name becomes part of the test's name through the
// lambda at the end of the instantiation, so it must be unique and hold only characters that are
// valid there.
struct FootprintCase {
  const char* name;
  std::string level;    // the fields of its Level, and its children
  // Holds the sentence without its leading file and field path, which the test puts in front.
  std::string problem;  // empty: the level loads
};

/// A level with this crowd (builders are heavy, cooks one object) and these children.
std::string LevelWith(const std::string& levelFields, const std::string& children = "[]") {
  // Both arguments are pasted in as raw JSON: levelFields goes between the braces, so an empty
  // string gives a level without fields, and children has to be a whole array. The root itself
  // counts as one object in the totals below.
  return R"({"components": [{"type": "Level", "fields": {)" + levelFields + R"(}}], "children": )" + children + "}";
}

/// n land plots, each selling a stage of one object that asks for two trades (a zone of two objects
/// and a label of one for each, and a money label of one), upgraded to the heavy stage: 1 + 2 × 3 +
/// 1 + 18,003 = 18,011 objects a plot.
std::string Plots(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    // The plot's own object comes on top of the 18,011 its stages make, so a plot costs 18,012.
    // Five plots and the level's root make 5 × 18,012 + 1 = 90,061, which fits; six make 108,073,
    // which does not.
    out += std::string(i ? "," : "") + R"({"name": "Plot", "components": [{"type": "LandBuyArea",
        "fields": {"buildingTemplate": {"template": "templates/stage.json"}}}]})";
  }
  return "[" + out + "]";
}

class LevelFootprintTest : public ::testing::TestWithParam<FootprintCase> {};

// Every file below is inside the loader's limits; what a level makes with them is not.
TEST_P(LevelFootprintTest, TheGameAndCheckRefuseALevelThatWouldMakeTooManyObjects) {
  test::TempDir assets;
  // The crowd's heavy template and the heavy stage have the same 18,003 objects; the stage differs
  // in carrying a Building on its root, since a later stage is referred to as a building.
  Write(assets / "templates/characters/heavy.json", EighteenThousandObjects());
  Write(assets / "templates/characters/light.json", R"({"name": "Light"})");
  Write(assets / "templates/heavy_stage.json", EighteenThousandObjects(R"([{"type": "Building"}])"));
  // The one empty child makes the zone two objects, against one for each of the two label
  // templates.
  Write(assets / "templates/zone.json", R"({"name": "Zone", "components": [{"type": "ColorPickupView"}], "children": [{}]})");
  Write(assets / "templates/progress.json", R"({"name": "Progress", "components": [{"type": "WorkersProgress"}]})");
  Write(assets / "templates/money.json", R"({"name": "Money", "components": [{"type": "MoneyProgressView"}]})");
  // Two trades in _workers mean two zones and two progress labels, while the money label is
  // counted once. The heavy stage is reached only through _nextLevelBuilding, so the count has to
  // follow later stages and not just the first one.
  Write(assets / "templates/stage.json", R"({"components": [{"type": "Building", "fields": {
      "_workers": [{"Color": "BUILDER", "_targetCount": 1}, {"Color": "COOK", "_targetCount": 1}],
      "_colorPickupViewTemplate": {"template": "templates/zone.json"},
      "_progressTemplate": {"template": "templates/progress.json"},
      "_moneyProgressTemplate": {"template": "templates/money.json"},
      "_nextLevelBuilding": {"template": "templates/heavy_stage.json"}}}]})");
  // This table gives a crowd entry its weight: a BUILDER stands for 18,003 objects and a COOK for
  // one.
  Write(assets / "settings/character_types.json", R"({"type": "CharacterTypes", "fields": {"Types": [
      {"Type": "BUILDER", "CharacterTemplate": {"template": "templates/characters/heavy.json"}},
      {"Type": "COOK", "CharacterTemplate": {"template": "templates/characters/light.json"}}]}})");
  Write(assets / "settings/game.json", R"({"type": "GameSettings", "fields": {
      "characterTypes": {"asset": "settings/character_types.json"},
      "levelsList": [{"template": "levels/level.json"}]}})");
  Write(assets / "levels/level.json", GetParam().level);

  // The settings load without their levels; the level is checked when it is first read.
  engine::AssetDatabase db(assets.Path());
  auto settings = db.LoadAsset<Source::Configuration::GameSettings>("settings/game.json");
  ASSERT_TRUE(settings.Ok()) << settings.Error().ToString();
  // The null reference shows that loading the settings has not read the level, so the refusal
  // below comes from LoadLevel and not from LoadAsset.
  EXPECT_EQ(settings.Value()->levelsList[0].Get(), nullptr);
  auto level = settings.Value()->LoadLevel(0);
  std::vector<std::string> checked;
  for (const auto& p : tools::CheckAssets(assets.Path())) {
    // The checker goes over the whole folder; problems it reports against other files are left
    // out, because the comparison is about the level list's entry.
    if (p.file == "settings/game.json") checked.push_back(p.ToString());
  }
  // A level that fits must satisfy both sides: it loads, and the checker has nothing to say about
  // the settings file. Returning here keeps the refusal checks below to the other cases.
  if (GetParam().problem.empty()) {
    EXPECT_TRUE(level.Ok()) << level.Error().ToString();
    EXPECT_EQ(checked, std::vector<std::string>{});
    return;
  }
  // This has to stop the test when the level loaded, as there would be no error to read in the
  // lines that follow.
  ASSERT_FALSE(level.Ok());
  // Game and checker are held to the same text, path included, so a change to the wording or the
  // arithmetic on one side alone fails here.
  const std::string expected = "settings/game.json: $.fields.levelsList[0]: " + GetParam().problem;
  EXPECT_EQ(level.Error().ToString(), expected);
  EXPECT_EQ(checked, std::vector<std::string>{expected});
}

// 100,000 objects a level is the limit README gives.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelFootprintTest,
    ::testing::Values(
        FootprintCase{"TheBombOfFiveThousandHeavyWorkers",
                      LevelWith(R"("crowdSpawnDescriptions": [{"type": "BUILDER", "count": 4992}])"),
                      "the level levels/level.json would make 89,870,977 scene objects, over the limit of 100,000 "
                      "objects a level; the most from 4,992 workers × 18,003 objects of template "
                      "'templates/characters/heavy.json' = 89,870,976"},
        FootprintCase{"FiveHeavyWorkersAndManyLightOnesFit",
                      LevelWith(R"("crowdSpawnDescriptions": [{"type": "BUILDER", "count": 5},
                                                               {"type": "COOK", "count": 4900}])"),
                      ""},
        FootprintCase{"SixHeavyWorkersDoNot",
                      LevelWith(R"("crowdSpawnDescriptions": [{"type": "BUILDER", "count": 6}])"),
                      "the level levels/level.json would make 108,019 scene objects, over the limit of 100,000 "
                      "objects a level; the most from 6 workers × 18,003 objects of template "
                      "'templates/characters/heavy.json' = 108,018"},
        FootprintCase{"AddedWorkersCountAsTheHeaviestOfTheLevelsTrades",
                      LevelWith(R"("crowdSpawnDescriptions": [{"type": "COOK", "count": 1},
                                                               {"type": "BUILDER", "count": 0}],
                                   "buildings": [{"addCrowdCount": 2}, {"addCrowdCount": 4}])"),
                      "the level levels/level.json would make 108,020 scene objects, over the limit of 100,000 "
                      "objects a level; the most from added 6 workers × 18,003 objects of template "
                      "'templates/characters/heavy.json' = 108,018"},
        FootprintCase{"AddedWorkersOfALightLevelFit",
                      LevelWith(R"("crowdSpawnDescriptions": [{"type": "COOK", "count": 10}],
                                   "buildings": [{"addCrowdCount": 4000}])"),
                      ""},
        FootprintCase{"FivePlotsWithTheirStagesFit", LevelWith("", Plots(5)), ""},
        FootprintCase{"SixPlotsWithTheirStagesDoNot", LevelWith("", Plots(6)),
                      "the level levels/level.json would make 108,073 scene objects, over the limit of 100,000 "
                      "objects a level; the most from the labels and later stages of 'Plot' = 18,011 objects"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs a whole game, because the refusal under test happens when a level is started and not when
// its settings are loaded.
class LevelFootprintGameTest : public test::GameFixture {};

// A level list set in code skips the settings' check: the game checks the level before it starts it.
TEST_F(LevelFootprintGameTest, ALevelSetInCodeThatWouldMakeTooManyObjectsIsNotStarted) {
  // The game starts with its own settings first; the trades and the level list are swapped
  // afterwards, and RestartLVL then meets the new level.
  StartGame();
  test::TempDir assets;
  Write(assets / "templates/characters/heavy.json", EighteenThousandObjects());
  Write(assets / "settings/character_types.json", R"({"type": "CharacterTypes", "fields": {"Types": [
      {"Type": "BUILDER", "CharacterTemplate": {"template": "templates/characters/heavy.json"}}]}})");
  Write(assets / "levels/level.json",
        LevelWith(R"("crowdSpawnDescriptions": [{"type": "BUILDER", "count": 6}])"));
  engine::AssetDatabase db(assets.Path());
  auto trades = db.LoadAsset<Source::Configuration::CharacterTypes>("settings/character_types.json");
  // Loading the level as a plain template succeeds despite its crowd, since the file itself is
  // small. Six heavy workers and the root would make 6 × 18,003 + 1 = 108,019 objects.
  auto level = db.LoadTemplate("levels/level.json");
  ASSERT_TRUE(trades.Ok() && level.Ok());
  // The trades must be replaced along with the level: the count looks up BUILDER here to find the
  // heavy template.
  Game().gameSettings->characterTypes = engine::AssetRef<Source::Configuration::CharacterTypes>(trades.Value());
  Game().gameSettings->levelsList = {engine::TemplateRef<Source::Level>(level.Value())};
  // The capture is opened before the restart so that the errors logged during it and the two
  // frames after it are caught.
  test::LogCapture log;
  Game().RestartLVL();
  Step(2);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error,
                                "$.fields.levelsList[0]: the level levels/level.json would make 108,019 scene "
                                "objects, over the limit of 100,000 objects a level; the most from 6 workers × "
                                "18,003 objects of template 'templates/characters/heavy.json' = 108,018"));
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, "GameController: not starting level 0: "));
  // The log alone would not prove that the start was given up; an empty crowd shows that no
  // workers were spawned either.
  EXPECT_EQ(Game().crowdController->GetCurrentActiveCrowdCount(), 0);
}

}  // namespace
