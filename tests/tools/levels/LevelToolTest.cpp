/*
 * Runs the level tools (CheckAssets, RebuildNeighbors and LevelStats) on small asset folders
 * written for each test and compares what they report, word for word, with the expected lines.
 * Most tests follow one path: compose JSON text, Write it into a TempDir, call the tool, flatten
 * its problems with Lines and compare the whole list, so an extra, missing or reordered line fails
 * as well. FinishLevel, PlotsLevel and CrowdLevel splice a case's values into a level that is
 * otherwise fixed. Where the game's loader must agree with the tools, the same file also goes
 * through AssetDatabase.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "BoundsData.h"
#include "LevelChecker.h"
#include "engine/assets/AssetDatabase.h"
#include "support/TempDir.h"

namespace {

// Creates the parent folders, so a test can name "levels/x.json" in an empty TempDir. The stream
// is a temporary that closes at the end of its statement, so the text is on disk before a tool
// reads it.
void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Turns the problems into plain strings, so that a whole list can be compared at once and a
// failure prints both sides in readable form.
std::vector<std::string> Lines(const std::vector<engine::LoadError>& problems) {
  std::vector<std::string> out;
  for (auto& p : problems) out.push_back(p.ToString());
  return out;
}

TEST(LevelToolTest, CheckReportsEveryProblemOfALevelWithItsFileAndPath) {
  test::TempDir assets;
  // The counterpart to the broken files below: no expected line names it, so any complaint about a
  // sound level fails the test.
  Write(assets / "levels/good.json", R"({"components": [{"type": "Level", "fields": {
      "buildings": [{"building": {"ref": "h"}, "bounds": {"ref": "a"}}],
      "tasks": [{"taskString": "t", "targetBuildings": [{"buildingNumber": 0}]}]}}],
    "children": [{"id": "h", "components": [{"type": "Building", "fields": {"isCompletedBuildingForm": true}}]},
                 {"id": "a", "components": [{"type": "BoundsData"}]}]})");
  // Three building descriptions, each broken in its own way: 0 has no bounds; 1 has no building
  // and unlocks after 5, though the table ends at 2; 2 names the area 'a' as its building and
  // unlocks after -2. The task's target 3 is one past the last index. One run must report all six
  // faults, not stop at the first.
  Write(assets / "levels/bad.json", R"({"components": [{"type": "Level", "fields": {
      "buildings": [{"building": {"ref": "h"}},
                    {"bounds": {"ref": "a"}, "unlockAfter": 5},
                    {"building": {"ref": "a"}, "bounds": {"ref": "a"}, "unlockAfter": -2}],
      "tasks": [{"taskString": "t", "targetBuildings": [{"buildingNumber": 3}]}]}}],
    "children": [{"id": "h", "components": [{"type": "Building"}]}, {"id": "a", "components": [{"type": "BoundsData"}]}]})");
  // Both references name a missing object, but only the building's is expected: a reference that
  // cannot be resolved gives one line for the file.
  Write(assets / "levels/dangling.json", R"({"components": [{"type": "Level", "fields": {
      "buildings": [{"building": {"ref": "gone"}, "bounds": {"ref": "gone"}}]}}]})");
  // Lies outside levels/, which shows that the check covers the other assets too.
  Write(assets / "settings/broken.json", R"({"type": "GameSettings", "fields": {"playerSpeed": "fast"}})");
  auto lines = Lines(tools::CheckAssets(assets.Path()));
  const std::string fields = "levels/bad.json: $.components[0].fields.";
  // The order is part of the expectation: files by path, and within bad.json the buildings by
  // index before the tasks.
  EXPECT_EQ(
      lines,
      (std::vector<std::string>{
          fields +
              "buildings[0].bounds: building description without bounds (the walkable area used while it is hidden)",
          fields + "buildings[1].building: building description without its building object",
          fields + "buildings[1].unlockAfter: unlockAfter 5 names no building description (expected -1, or 0 to 2)",
          fields + "buildings[2].building: object 'a' carries neither a Building nor a LandBuyArea",
          fields + "buildings[2].unlockAfter: unlockAfter -2 names no building description (expected -1, or 0 to 2)",
          fields +
              "tasks[0].targetBuildings[0].buildingNumber: task target 3 is past the building table of 3 descriptions",
          "levels/dangling.json: $.components[0].fields.buildings[0].building: dangling reference: no object with id "
          "'gone' in this file",
          "settings/broken.json: $.fields.playerSpeed: expected a number, found a string",
      }));
}

TEST(LevelToolTest, NeighborsLinksAreasWithinHalfAMetreAndWritesTheLinksBack) {
  test::TempDir assets;
  // 10 x 10 areas: A and B 0.5 m apart, B and C 0.6 m apart; D has no id in the file.
  Write(assets / "levels/areas.json", R"({"children": [
      {"id": "A", "transform": {"position": [0, 0, 0]}, "components": [{"type": "BoundsData"}]},
      {"id": "B", "transform": {"position": [10.5, 0, 2]}, "components": [{"type": "BoundsData"}]},
      {"id": "C", "transform": {"position": [21.1, 0, 2]}, "components": [{"type": "BoundsData"}]},
      {"transform": {"position": [21.1, 0, 12]}, "components": [{"type": "BoundsData"}]}
    ]})");
  auto problems = tools::RebuildNeighbors(assets.Path(), assets / "levels/areas.json");
  // The streamed part is evaluated only when the expectation fails, and then the list has a first
  // element; with no problems front() is never called.
  EXPECT_TRUE(problems.empty()) << Lines(problems).front();
  std::ifstream in(assets / "levels/areas.json");
  auto doc = nlohmann::json::parse(in);
  // Collects the ids a child links to, in file order. On a non-const document operator[] adds a
  // missing key as null, which iterates as empty, so an area without links compares as an empty
  // list instead of throwing.
  auto links = [&](size_t child) {
    std::vector<std::string> out;
    for (auto& r : doc["children"][child]["components"][0]["fields"]["Connections"]) out.push_back(r["ref"]);
    return out;
  };
  // A reaches to x = 5 and B starts at 5.5, taking each area as centred on its position. That gap
  // of exactly 0.5 still counts as near enough.
  EXPECT_EQ(links(0), (std::vector<std::string>{"B"}));
  EXPECT_EQ(links(1), (std::vector<std::string>{"A"})) << "0.6 m from C: not a neighbour";
  // Links refer to areas by id, so the fourth area needs one before C can point to it. Its
  // position is 10 m from C along z, which makes the two areas touch.
  EXPECT_EQ(doc["children"][3]["id"], "area-1") << "an unnamed area is given an id";
  EXPECT_EQ(links(2), (std::vector<std::string>{"area-1"}));
  EXPECT_EQ(links(3), (std::vector<std::string>{"C"}));

  // An area on its own is reported.
  Write(assets / "levels/lonely.json", R"({"children": [{"id": "A", "components": [{"type": "BoundsData"}]},
      {"id": "far", "transform": {"position": [50, 0, 0]}, "components": [{"type": "BoundsData"}]}]})");
  // The two areas lie 50 m apart, so neither finds a neighbour and both are reported, each under
  // its own component.
  auto lonely = Lines(tools::RebuildNeighbors(assets.Path(), assets / "levels/lonely.json"));
  EXPECT_EQ(lonely, (std::vector<std::string>{"levels/lonely.json: $.children[0].components[0]: No connection found",
                                              "levels/lonely.json: $.children[1].components[0]: No connection found"}));
}

// Opened in binary mode so that the comparison sees the exact bytes, line ends and final newline
// included.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LevelToolTest, NeighborsKeepsTheAuthorsLayoutAndChangesOnlyTheLinksAndIds) {
  test::TempDir assets;
  // Laid out by hand: four-space indents, one-line objects, a tab, odd spacing. A, B and the unnamed
  // area are 0.5 m apart in a row (B, A, unnamed); the last object is no area.
  const std::string before = R"({
    "name":   "Hand made",
    "children": [
        {"id": "A", "transform": {"position": [0, 0, 0]}, "components": [{"type": "BoundsData"}]},
        {
            "id": "B",
            "transform": {"position": [10.5, 0, 2]},
            "components": [
                {
                    "type": "BoundsData",
                    "fields": {
                        "Connections": [
                        ]
                    }
                }
            ]
        },
        {
            "transform": {"position": [-10.5, 0, 0]},
            "components": [
                {"type": "BoundsData", "fields": {}}
            ]
        },
	{"name": "Tabbed and unrelated",   "transform": {"position": [50, 0, 0]}}
    ]
}
)";
  // Written on one line where the value or its object was, else indented like the lines around it.
  const std::string after = R"({
    "name":   "Hand made",
    "children": [
        {"id": "A", "transform": {"position": [0, 0, 0]}, "components": [{"fields": {"Connections": [{"ref": "B"}, {"ref": "area-1"}]}, "type": "BoundsData"}]},
        {
            "id": "B",
            "transform": {"position": [10.5, 0, 2]},
            "components": [
                {
                    "type": "BoundsData",
                    "fields": {
                        "Connections": [
                            {
                                "ref": "A"
                            }
                        ]
                    }
                }
            ]
        },
        {
            "id": "area-1",
            "transform": {"position": [-10.5, 0, 0]},
            "components": [
                {"type": "BoundsData", "fields": {"Connections": [{"ref": "A"}]}}
            ]
        },
	{"name": "Tabbed and unrelated",   "transform": {"position": [50, 0, 0]}}
    ]
}
)";
  Write(assets / "levels/hand.json", before);
  auto problems = tools::RebuildNeighbors(assets.Path(), assets / "levels/hand.json");
  EXPECT_TRUE(problems.empty()) << Lines(problems).front();
  // Area A had no "fields", so its whole component is written anew on one line, with "fields"
  // ahead of "type". B's list already spanned lines and grows in place with matching indents. A is
  // near both others and lists them in file order, B and then area-1. Everything else, the tab and
  // the odd spacing included, must come back byte for byte.
  EXPECT_EQ(ReadText(assets / "levels/hand.json"), after);
  // Run again, nothing is left to change.
  EXPECT_TRUE(tools::RebuildNeighbors(assets.Path(), assets / "levels/hand.json").empty());
  // The second run must find the id area-1 already there and keep it; another new id or a
  // reordered list would show up here.
  EXPECT_EQ(ReadText(assets / "levels/hand.json"), after);
}

TEST(LevelToolTest, NeighborsRefusesToWriteALevelTheLoaderWouldRefuseAndLeavesTheFile) {
  test::TempDir assets;
  // 50 bytes under the loader's 4 MiB: the links of two areas take it over.
  const std::string head = R"({"name": ")", tail = R"(", "children": [
    {"id": "A", "components": [{"type": "BoundsData"}]},
    {"id": "B", "transform": {"position": [10.5, 0, 0]}, "components": [{"type": "BoundsData"}]}]})";
  // 4 x 1048576 = 4194304 bytes, the figure the message below has to quote.
  const size_t limit = 4u << 20;
  // The padding sits inside the name string, so the JSON stays valid while the file comes to
  // exactly 4194304 - 50 = 4194254 bytes. A "fields" entry with one link takes about 43 characters
  // when written on one line, so one would still fit but the two needed here do not.
  const std::string before = head + std::string(limit - 50 - head.size() - tail.size(), 'x') + tail;
  Write(assets / "levels/full.json", before);
  auto problems = Lines(tools::RebuildNeighbors(assets.Path(), assets / "levels/full.json"));
  // An assertion that ends the test, since the lines below read problems[0].
  ASSERT_EQ(problems.size(), 1u);
  // The message is matched in two pieces because the size between them depends on how the links
  // are laid out.
  EXPECT_NE(problems[0].find("levels/full.json: $: with its links the level would not load (text is "),
            std::string::npos)
      << problems[0];
  EXPECT_NE(problems[0].find("bytes, more than the limit of 4194304); the file is left as it was"), std::string::npos)
      << problems[0];
  // The refusal has to come before anything is written, so the original bytes are still there.
  EXPECT_EQ(ReadText(assets / "levels/full.json"), before);
}

// A level for the finishability checks: one building (or a land plot selling it) whose two stages
// come from templates, two linked areas and the start in the first. Each case changes one thing.
struct FinishCase {
  const char* what;
  // Pasted into the files unquoted: crowd and tasks are whole JSON arrays, startMoney is a number
  // as text, and the two stages are complete template files.
  std::string crowd, stage1, stage2, startMoney, tasks;
  // The exact lines CheckAssets must give; an empty list means that it must stay silent.
  std::vector<std::string> problems;
  // The members from here on have defaults, so most cases leave them out. Initialisation goes by
  // position: a case that sets plotPrice must spell out this one as well, even with its default
  // value.
  std::string startAreaFields = R"({"Connections": [{"ref": "b"}]})";
  std::string plotPrice = "";  // a price: the building is a land plot that sells the first stage
};

std::string FinishLevel(const FinishCase& c) {
  // Both forms carry the id 'h', so the buildings table can point to either. Their names differ,
  // 'Mill' and 'Field', and that is how the expected messages tell an upgrade of the building from
  // the purchase of the plot.
  const std::string building =
      c.plotPrice.empty()
          ? R"({"id": "h", "name": "Mill", "template": "stage1.json"})"
          : R"({"id": "h", "name": "Field", "components": [{"type": "LandBuyArea", "fields": {"price": )" +
                c.plotPrice + R"(, "buildingTemplate": {"template": "stage1.json"}}}]})";
  // Area b always links back to a, while a's own links come from the case. With "{}" the link runs
  // only from b to a, so a walk that starts in a never reaches b.
  return R"({"components": [{"type": "Level", "fields": {"levelName": "Case", "startMoney": )" + c.startMoney +
         R"(, "crowdSpawnDescriptions": )" + c.crowd + R"(, "startBounds": [{"ref": "a"}], "tasks": )" + c.tasks + R"(,
      "buildings": [{"building": {"ref": "h"}, "bounds": {"ref": "a"}}]}}],
    "children": [)" +
         building + R"(,
      {"id": "a", "components": [{"type": "BoundsData", "fields": )" +
         c.startAreaFields + R"(}]},
      {"id": "b", "transform": {"position": [10, 0, 0]},
       "components": [{"type": "BoundsData", "fields": {"Connections": [{"ref": "a"}]}}]}]})";
}

/// A stage template: one Building with these fields (and a button for an upgrade to name).
std::string Stage(const std::string& fields) {
  // The button child is always there, which lets any stage include the upgrade fields that refer
  // to it by id.
  return R"({"components": [{"type": "Building", "fields": {)" + fields + R"(}}],
    "children": [{"id": "button", "components": [{"type": "Button"}]}]})";
}

TEST(LevelToolTest, CheckFailsALevelThatCannotBeFinishedAndSaysWhy) {
  const std::string builders = R"("_workers": [{"Color": "BUILDER", "_targetCount": 3}])";
  const std::string next = R"("_nextLevelBuilding": {"template": "stage2.json"})";
  const std::string buildersThenNext = Stage(builders + ", " + next);
  // At 150$ the upgrade lies between the start sums used below: 100$ cannot pay for it, 150$ pays
  // exactly and 200$ leaves 50$ over.
  const std::string upgrade = R"("canPurchaseUpgrade": true, "upgradePrice": 150,
      "upgradeButton": {"ref": "button", "component": "Button"})";
  // The indicator template is part of what makes a stage earn. One case gives the same income
  // fields without it and expects the level to count as having no income.
  const std::string income = R"("isMoneyGeneratingBuilding": true, "maxMoney": 60, "moneyIncomeRate": 5,
      "_moneyProgressTemplate": {"template": "money.json"})";
  // A farm: a producing stage in its finished form that earns money.
  const std::string farm = Stage(R"("_workers": [{"Color": "FARMER", "_targetCount": 2}], "_spawn": ["FARMER"],
      "isCompletedBuildingForm": true, "buildingLevel": 1, )" +
                                 income);
  // A finished second stage at level 1 that pays 50$ when built and earns nothing later. From 100$
  // at the start the level therefore reaches 150$ and no more.
  const std::string cooks =
      Stage(R"("_workers": [{"Color": "COOK", "_targetCount": 1}], "isCompletedBuildingForm": true,
      "buildingLevel": 1, "addMoneyOnBuild": 50)");
  // Earns money, but only once it stands. Behind an upgrade of 150$ with 100$ in hand, its income
  // comes too late to pay for the upgrade that leads to it.
  const std::string earningShop = Stage(R"("_workers": [{"Color": "COOK", "_targetCount": 1}],
      "isCompletedBuildingForm": true, "buildingLevel": 1, )" +
                                        income);
  const std::string threeBuilders = R"([{"type": "BUILDER", "count": 3}])";
  // The extra farmer gives the farm someone to park and release again, so one is enough for a
  // stage that needs two. Without any farmer in the crowd the farm can never begin.
  const std::string andAFarmer = R"([{"type": "BUILDER", "count": 3}, {"type": "FARMER", "count": 1}])";
  // Asks for building 0 at level 1, which only the second stage reaches. It therefore makes the
  // step between the stages necessary, along with any upgrade or plot in the way; with "[]" for
  // tasks the same upgrade may stay unbought.
  const std::string buildIt =
      R"([{"taskString": "Build the mill", "targetBuildings": [{"buildingNumber": 0, "buildingLevel": 1}]}])";
  // Adds a sum to hold at the end as the second task, hence tasks[1] in the messages. The sum is
  // what remains after the purchases the first task forces: with 200$ at the start and an upgrade
  // of 150$, the expected text allows 50$, so a target of 100$ fails. That figure does not include
  // the second stage's 50$ of build money.
  const auto buildAndEarn = [&](int money) {
    return R"([{"taskString": "Build the mill", "targetBuildings": [{"buildingNumber": 0, "buildingLevel": 1}]},
               {"taskString": "Earn", "type": "EARN_MONEY", "targetMoney": )" +
           std::to_string(money) + "}]";
  };
  const std::string at = "levels/case.json: $.components[0].fields.";
  // clang-format off
  const std::vector<FinishCase> cases = {
      // Workers.
      {"enough builders, and one farmer released again and again", andAFarmer, buildersThenNext, farm, "0", buildIt,
       {}},
      {"once the farm stands no stand-ins come: builders short",
       R"([{"type": "BUILDER", "count": 2}, {"type": "FARMER", "count": 2}])", buildersThenNext, farm, "0", buildIt,
       {at + "crowdSpawnDescriptions: level 'Case': 'Mill' (stage 'stage1.json') needs 3 BUILDER, but the crowd's 2 "
             "BUILDER may all be spent on other stages by then (the stages need 3 in all), and once 'Mill' stands the "
             "crowd sends no stand-ins and no building releases BUILDER"}},
      {"a producing stage not yet in its finished form lets stand-ins come",
       R"([{"type": "BUILDER", "count": 2}])", buildersThenNext,
       Stage(R"("_workers": [{"Color": "FARMER", "_targetCount": 2}], "_spawn": ["FARMER"])"), "0", "[]", {}},
      {"a farm releases farmers only once one was parked",
       R"([{"type": "BUILDER", "count": 3}, {"type": "COOK", "count": 2}])", buildersThenNext, farm, "0", buildIt,
       {at + "crowdSpawnDescriptions: level 'Case': 'Mill' (stage 'stage2.json') releases FARMER only from those "
             "parked in buildings, but the crowd starts without FARMER and no stage before it takes one in: the 2 "
             "FARMER the stages need never come"}},
      {"without a producing building stand-ins come", "[]", buildersThenNext, cooks, "0", buildIt, {}},
      // Money for upgrades and land.
      {"an upgrade no task needs may stay unbought", threeBuilders, Stage(builders + ", " + next + ", " + upgrade),
       cooks, "100", "[]", {}},
      {"an upgrade a task needs and nobody can pay", threeBuilders, Stage(builders + ", " + next + ", " + upgrade),
       cooks, "100", buildIt,
       {at + "tasks[0]: level 'Case': task 'Build the mill' takes buying the upgrade of 'Mill' (150$), 150$ in "
             "all, but the level never holds more than 100$ and no building that earns money can be reached first"}},
      {"an upgrade paid from the start money", threeBuilders, Stage(builders + ", " + next + ", " + upgrade), cooks,
       "150", buildIt, {}},
      {"the income behind the upgrade cannot pay for it", threeBuilders,
       Stage(builders + ", " + next + ", " + upgrade), earningShop, "100", buildIt,
       {at + "tasks[0]: level 'Case': task 'Build the mill' takes buying the upgrade of 'Mill' (150$), 150$ in "
             "all, but the level never holds more than 100$ and no building that earns money can be reached first"}},
      {"a plot bought from the start money", threeBuilders, buildersThenNext, cooks, "100", buildIt, {},
       R"({"Connections": [{"ref": "b"}]})", "100"},
      {"a plot nobody can pay", threeBuilders, buildersThenNext, cooks, "99", buildIt,
       {at + "tasks[0]: level 'Case': task 'Build the mill' takes buying the plot 'Field' (100$), 100$ in all, but the "
             "level never holds more than 99$ and no building that earns money can be reached first"},
       R"({"Connections": [{"ref": "b"}]})", "100"},
      {"a building level that no stage reaches", threeBuilders, buildersThenNext, cooks, "0",
       R"([{"taskString": "Build a tower", "targetBuildings": [{"buildingNumber": 0, "buildingLevel": 3}]}])",
       {at + "tasks[0]: level 'Case': task 'Build a tower' can never be done: with every plot and upgrade bought, no "
             "finished stage reaches the building level it asks for"}},
      // Money to hold at the finish.
      {"build money reaches the target", threeBuilders, buildersThenNext, cooks, "100", buildAndEarn(150), {}},
      {"the first stage's build money is never paid", threeBuilders,
       Stage(builders + R"(, "addMoneyOnBuild": 50, )" + next),
       Stage(R"("isCompletedBuildingForm": true, "buildingLevel": 1)"),
       "100", buildAndEarn(150),
       {at + "tasks[1].targetMoney: level 'Case': task 'Earn' asks for 150$ when the car is taken, but the level can "
             "hold at most 100$ then (100$ to start and in build money) and no building that earns money can be "
             "reached"}},
      {"what an upgrade costs is gone at the finish", threeBuilders, Stage(builders + ", " + next + ", " + upgrade),
       cooks, "200", buildAndEarn(100),
       {at + "tasks[1].targetMoney: level 'Case': task 'Earn' asks for 100$ when the car is taken, but the level can "
             "hold at most 50$ then (200$ to start and in build money, less 150$ for the upgrade of 'Mill' (150$)) and "
             "no building that earns money can be reached"}},
      {"income pays for any target", andAFarmer, buildersThenNext, farm, "0", buildAndEarn(100000), {}},
      {"a money stage without its indicator earns nothing", threeBuilders, buildersThenNext,
       Stage(R"("_workers": [{"Color": "COOK", "_targetCount": 1}], "isCompletedBuildingForm": true, "buildingLevel": 1,
             "isMoneyGeneratingBuilding": true, "maxMoney": 60, "moneyIncomeRate": 5)"),
       "0", buildAndEarn(400),
       {at + "tasks[1].targetMoney: level 'Case': task 'Earn' asks for 400$ when the car is taken, but the level can "
             "hold at most 0$ then (0$ to start and in build money) and no building that earns money can be reached"}},
      // The walkable graph.
      {"an area the start cannot reach", andAFarmer, buildersThenNext, farm, "0", buildIt,
       {at + "startBounds: area 'b' cannot be reached from the start areas"}, "{}"},
  };
  // clang-format on
  for (const FinishCase& c : cases) {
    // Names the case in any failure, since all of them fail on the same line.
    SCOPED_TRACE(c.what);
    // Made anew for each case, so that no template of the case before can be picked up.
    test::TempDir assets;
    Write(assets / "stage1.json", c.stage1);
    Write(assets / "stage2.json", c.stage2);
    // Written for every case, whether or not a stage shows income; a farm that names it would
    // otherwise hold a dangling template.
    Write(assets / "money.json", R"({"name": "Money", "components": [{"type": "MoneyProgressView"}]})");
    Write(assets / "levels/case.json", FinishLevel(c));
    EXPECT_EQ(Lines(tools::CheckAssets(assets.Path())), c.problems);
  }
}

/// A level of `plots` land plots at 10$ each, with one task to build on every one of them.
std::string PlotsLevel(int plots, int startMoney) {
  std::string children, table, targets;
  for (int i = 0; i < plots; ++i) {
    const std::string id = "p" + std::to_string(i);
    // Each plot ends with a comma because the area 'a' always follows as the last child. The table
    // and the targets have nothing after them, so there the comma goes in front of every entry but
    // the first.
    children += R"({"id": ")" + id + R"(", "components": [{"type": "LandBuyArea", "fields": {"price": 10,
        "buildingTemplate": {"template": "cottage.json"}}}]},)";
    table += std::string(i ? "," : "") + R"({"building": {"ref": ")" + id + R"("}, "bounds": {"ref": "a"}})";
    targets += std::string(i ? "," : "") + R"({"buildingNumber": )" + std::to_string(i) + R"(, "buildingLevel": 1})";
  }
  return R"({"components": [{"type": "Level", "fields": {"levelName": "Plots", "startMoney": )" +
         std::to_string(startMoney) + R"(, "startBounds": [{"ref": "a"}], "buildings": [)" + table +
         R"(], "tasks": [{"taskString": "Build on every plot", "targetBuildings": [)" + targets + R"(]}]}}],
    "children": [)" +
         children + R"({"id": "a", "components": [{"type": "BoundsData"}]}]})";
}

TEST(LevelToolTest, CheckBuysManyPlotsOneByOneAndRefusesMoreThanItCanFollow) {
  struct Case {
    const char* what;
    int plots, startMoney;
    std::vector<std::string> problems;
  };
  const std::string at = "levels/plots.json: $.components[0].fields.";
  std::string twentyPlots;
  // The message lists the purchases in plot order, joined by commas: "the plot 'p0' (10$), the
  // plot 'p1' (10$)" and so on. The plots have no name, so their ids stand in for one.
  for (int i = 0; i < 20; ++i) twentyPlots += (i ? ", " : "") + fmt::format("the plot 'p{0}' (10$)", i);
  // Twenty plots at 10$ cost 200$, so 200$ passes and 190$ is one plot short. The 65 plots would
  // cost 650$ and the level has 1000$, so money is no obstacle and the only complaint is the
  // number of purchases, one over the limit of 64.
  const std::vector<Case> cases = {
      {"twenty plots, paid for", 20, 200, {}},
      {"twenty plots, one short",
       20,
       190,
       {at + "tasks[0]: level 'Plots': task 'Build on every plot' takes buying " + twentyPlots +
        ", 200$ in all, but the level never holds more than 190$ and no building that earns money can be reached "
        "first"}},
      {"more plots than a set of purchases can hold",
       65,
       1000,
       {at + "buildings: level 'Plots' sells 65 plots and upgrades; the check can follow at most 64"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir assets;
    // The cottage is finished at level 1 and asks for no workers, so buying a plot is all a target
    // needs and price alone decides the outcome.
    Write(assets / "cottage.json", R"({"components": [{"type": "Building", "fields": {
        "isCompletedBuildingForm": true, "buildingLevel": 1}}]})");
    Write(assets / "levels/plots.json", PlotsLevel(c.plots, c.startMoney));
    EXPECT_EQ(Lines(tools::CheckAssets(assets.Path())), c.problems);
  }
}

TEST(LevelToolTest, StatsSumEveryStageAndFollowTheWalkableGraphFromTheStart) {
  test::TempDir assets;
  // Summed over both stages, the workers needed are 3 + 1 = 4 BUILDER and 2 COOK, set against a
  // crowd of 5 BUILDER and no COOK.
  Write(assets / "stage1.json", R"({"components": [{"type": "Building", "fields": {"addMoneyOnBuild": 20,
      "_workers": [{"Color": "BUILDER", "_targetCount": 3}], "_nextLevelBuilding": {"template": "stage2.json"}}}]})");
  Write(assets / "stage2.json", R"({"components": [{"type": "Building", "fields": {"addMoneyOnBuild": 30,
      "_workers": [{"Color": "BUILDER", "_targetCount": 1}, {"Color": "COOK", "_targetCount": 2}]}}]})");
  // The start area links nowhere: the second area is cut off.
  FinishCase c{"",    R"([{"type": "BUILDER", "count": 5}])",
               "",    "",
               "100", R"([{"taskString": "t", "type": "EARN_MONEY", "targetMoney": 120}])",
               {},    "{}"};
  // FinishLevel does not read the stage texts of the case, so they stay empty there; the templates
  // it refers to are the two files written above.
  Write(assets / "levels/case.json", FinishLevel(c));
  // The money available is 100 + 30 = 130, without the 20 of the first stage. The one link is the
  // one from b to a, so b counts as cut off from the start. The whole summary is a single line per
  // level.
  EXPECT_EQ(
      tools::LevelStats(assets.Path()),
      (std::vector<std::string>{
          "levels/case.json \"Case\" | buildings 1 | plots 0 | stages 2 | workers needed/starting: BUILDER 4/5 "
          "COOK 2/0 | money needed 120 / available 130 | walkable areas 2, links 1 | 1 areas cut off from the start"}))
      << "the first stage's build money is never paid";
}

}  // namespace

namespace {

// A level with a crowd and one building that adds to it, for the worker limits.
std::string CrowdLevel(const std::string& crowd, const std::string& addCrowdCount) {
  // Both arguments go in as raw JSON, which lets a case pass a negative number or a string where a
  // count belongs. The names and places of the fields decide the paths in the expected problems.
  return R"({"components": [{"type": "Level", "fields": {"crowdSpawnDescriptions": )" + crowd + R"(,
      "buildings": [{"building": {"ref": "h"}, "bounds": {"ref": "a"}, "addCrowdCount": )" +
         addCrowdCount + R"(}]}}],
    "children": [{"id": "h", "components": [{"type": "Building"}]},
                 {"id": "a", "components": [{"type": "BoundsData"}]}]})";
}

struct WorkerCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string level;
  std::string problem;  // empty: the level loads
};

// Adds nothing to the plain fixture; it exists to bind TEST_P to the cases listed further down.
class LevelWorkersTest : public ::testing::TestWithParam<WorkerCase> {};

// Sends one file down two paths, the game's LoadTemplate and the tool's CheckAssets, and expects
// the same verdict with the same text. A limit changed in only one of them fails here.
TEST_P(LevelWorkersTest, TheGameAndCheckRefuseTheSameCrowdsNamingTheField) {
  test::TempDir assets;
  Write(assets / "levels/crowd.json", GetParam().level);
  engine::AssetDatabase db(assets.Path());
  auto loaded = db.LoadTemplate("levels/crowd.json");
  auto checked = Lines(tools::CheckAssets(assets.Path()));
  // An accepted crowd is checked apart and returns early, because the lines after it read an error
  // that a successful load does not have.
  if (GetParam().problem.empty()) {
    EXPECT_TRUE(loaded.Ok()) << loaded.Error().ToString();
    EXPECT_EQ(checked, std::vector<std::string>{});
    return;
  }
  // Ends the test if the load succeeded, since Error() is read next.
  ASSERT_FALSE(loaded.Ok());
  EXPECT_EQ(loaded.Error().ToString(), GetParam().problem);
  EXPECT_EQ(checked, std::vector<std::string>{GetParam().problem});
}

// The common start of the expected texts; each case adds the path of the field at fault and the
// reason.
const std::string kCrowdFields = "levels/crowd.json: $.components[0].fields.";

// The limit is 5000 for the crowd and the added workers together: 4000 + 990 + 10 just passes,
// while 4000 + 1001 = 5001 is refused at the entry that crosses it. Two entries of 2000000000
// would sum to more than a 32-bit int can hold (2147483647), but the first is already over the
// limit, so the problem names entry 0 and the second adds no line.
INSTANTIATE_TEST_SUITE_P(
    Crowds, LevelWorkersTest,
    ::testing::Values(
        WorkerCase{"AtTheLimit",
                   CrowdLevel(R"([{"type": "BUILDER", "count": 4000}, {"type": "COOK", "count": 990}])", "10"), ""},
        WorkerCase{"ANegativeCount",
                   CrowdLevel(R"([{"type": "BUILDER", "count": 3}, {"type": "COOK", "count": -2}])", "0"),
                   kCrowdFields + "crowdSpawnDescriptions[1].count: expected 0 or more workers, found -2"},
        WorkerCase{"TenMillion", CrowdLevel(R"([{"type": "BUILDER", "count": 10000000}])", "0"),
                   kCrowdFields + "crowdSpawnDescriptions[0].count: the level has 10000000 workers with this one, more "
                                  "than the limit of 5000"},
        WorkerCase{"ASumPastTheLargestInteger",
                   CrowdLevel(R"([{"type": "BUILDER", "count": 2000000000},
                                  {"type": "COOK", "count": 2000000000}])",
                              "0"),
                   kCrowdFields + "crowdSpawnDescriptions[0].count: the level has 2000000000 workers with this one, "
                                  "more than the limit of 5000"},
        WorkerCase{"ANegativeAddedCrowd", CrowdLevel(R"([{"type": "BUILDER", "count": 3}])", "-1"),
                   kCrowdFields + "buildings[0].addCrowdCount: expected 0 or more workers, found -1"},
        WorkerCase{"AddedCrowdPastTheLimit", CrowdLevel(R"([{"type": "BUILDER", "count": 4000}])", "1001"),
                   kCrowdFields + "buildings[0].addCrowdCount: the level has 5001 workers with this one, more than the "
                                  "limit of 5000"},
        WorkerCase{"ACountThatIsNoNumber", CrowdLevel(R"([{"type": "BUILDER", "count": "many"}])", "0"),
                   kCrowdFields + "crowdSpawnDescriptions[0].count: expected an integer, found a string"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelToolTest, StatsSkipAFileThatDoesNotLoadInsteadOfGuessingItsFigures) {
  test::TempDir assets;
  Write(assets / "levels/crowd.json", CrowdLevel(R"([{"type": "BUILDER", "count": "many"}])", "0"));
  // The file still gets its line, so a level that fails to load does not silently drop out of the
  // list.
  EXPECT_EQ(tools::LevelStats(assets.Path()),
            std::vector<std::string>{"levels/crowd.json: not counted, it does not load (see check)"});
}

struct BadAreaFileCase {
  const char* name;
  // The complete file, written as it stands and compared with the file again after the run.
  std::string text;
};

class NeighborsOnABadFileTest : public ::testing::TestWithParam<BadAreaFileCase> {};

// RebuildNeighbors must give up on a file it cannot load in full, with the one line that check
// gives for it, and must not touch it. Check runs second and reads the same file.
TEST_P(NeighborsOnABadFileTest, ReportsWhatCheckReportsAndLeavesTheFileAlone) {
  test::TempDir assets;
  Write(assets / "levels/bad.json", GetParam().text);
  auto neighbors = Lines(tools::RebuildNeighbors(assets.Path(), assets / "levels/bad.json"));
  auto checked = Lines(tools::CheckAssets(assets.Path()));
  ASSERT_EQ(neighbors.size(), 1u);
  // The case is told apart by searching its text, so the spacing in "type": "GameSettings" has to
  // match exactly. Such a file is no level, which is a complaint of its own for RebuildNeighbors;
  // the test expects that text instead of comparing with check.
  if (GetParam().text.find("\"type\": \"GameSettings\"") == std::string::npos) {
    EXPECT_EQ(neighbors, checked);
  } else {
    EXPECT_EQ(neighbors[0],
              "levels/bad.json: $.type: a configuration asset has no walkable areas; expected a level file");
  }
  std::ifstream in(assets / "levels/bad.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().text) << "the file is not rewritten";
}

// The last case has a proper area and valid JSON and fails only on its crowd of -3: a fault that
// has nothing to do with areas must stop the rewrite too.
INSTANTIATE_TEST_SUITE_P(
    Files, NeighborsOnABadFileTest,
    ::testing::Values(BadAreaFileCase{"ANumericId",
                                      R"({"children": [{"id": 5, "components": [{"type": "BoundsData"}]}]})"},
                      BadAreaFileCase{"AComponentThatIsNoObject",
                                      R"({"children": [{"id": "x", "components": [3, {"type": "BoundsData"}]}]})"},
                      BadAreaFileCase{"ARootThatIsNoObject", R"([{"id": 5}])"},
                      BadAreaFileCase{"AConfigurationAsset", R"({"type": "GameSettings", "fields": {}})"},
                      BadAreaFileCase{"ANegativeCrowd", CrowdLevel(R"([{"type": "BUILDER", "count": -3}])", "0")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelToolTest, ALinkOutOfTheAssetsFolderIsRefusedUnderItsOwnName) {
  test::TempDir outside;
  // Valid content, so that the refusal can only come from where the file lies.
  Write(outside / "level.json", R"({"name": "Elsewhere"})");
  test::TempDir assets;
  std::filesystem::create_directories(assets / "levels");
  std::filesystem::create_symlink(outside / "level.json", assets / "levels/link.json");
  Write(assets / "levels/inside.json", R"({"name": "Here"})");
  // The second link points to a file in the same folder tree. It must pass, which shows that the
  // target decides and not the mere fact of being a link.
  std::filesystem::create_symlink(assets / "levels/inside.json", assets / "levels/alias.json");
  // The message starts with the link's own path and ends with the resolved target. canonical() is
  // needed because the temporary folder may itself be reached through a link, and then the plain
  // path would not match.
  const std::string refused = "levels/link.json: $: the file is a symbolic link out of the assets folder (to " +
                              std::filesystem::canonical(outside / "level.json").string() + ")";
  // Exactly one line: inside.json and its alias add none.
  EXPECT_EQ(Lines(tools::CheckAssets(assets.Path())), std::vector<std::string>{refused})
      << "a link that stays inside is fine";
  // The loader has to refuse the link with the same text, so what passes the check and what the
  // game opens do not drift apart.
  engine::AssetDatabase db(assets.Path());
  auto game = db.LoadTemplate("levels/link.json");
  ASSERT_FALSE(game.Ok()) << "the game refuses it too";
  EXPECT_EQ(game.Error().ToString(), refused);
}

}  // namespace
