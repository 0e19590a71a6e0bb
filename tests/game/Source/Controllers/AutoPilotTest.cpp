/*
 * Plays levels with the autopilot in charge and checks the leader's route and the stall reports.
 * Each test sets up its level first, then adds the autopilot to the Game object and lets frames
 * run. The route test samples the leader and the crowd after each frame, while the stall test
 * reads the captured log once at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "Source/Controllers/AutoPilot.h"
#include "Source/Controllers/CrowdController.h"
#include "support/LogCapture.h"

namespace {

class AutoPilotTest : public test::GameFixture {
 protected:
  /// The autopilot's lines that report a stall.
  std::vector<std::string> StallLines() const {
    std::vector<std::string> out;
    for (const auto& l : log.Lines()) {
      if (l.text.find("AutoPilot: no progress") != std::string::npos) out.push_back(l.text);
    }
    return out;
  }
  /// The building site level with a shed half way between the crowd's corner and the site. The
  /// shed needs no builders: builders led into its trigger are handed to it and turned away.
  void StartWithAShedInTheWay() {
    std::ifstream in(std::string(TRADESFOLK_TEST_DATA) + "/game/levels/buildings.json");
    nlohmann::json level = nlohmann::json::parse(in);
    // A reference into the parsed tree, so the building appended through it below is part of the
    // level text that gets dumped.
    auto& fields = level["components"][0]["fields"];
    level["children"].push_back(nlohmann::json::parse(R"({"id": "shed", "name": "Shed",
        "transform": {"position": [10, 0, 10]},
        "components": [{"type": "Building", "fields": {"_workers": [{"Color": "BUILDER", "_targetCount": 0}],
            "_colorPickupViewTemplate": {"template": "game/templates/zone.json"},
            "_progressTemplate": {"template": "game/templates/progress.json"}}},
          {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 2, 6]}}]})"));
    // The plot covers the same ground as the trigger, x and z from 7 to 13.
    level["children"].push_back(nlohmann::json::parse(R"({"id": "shedPlot", "transform": {"position": [10, 0, 10]},
        "components": [{"type": "BoundsData", "fields": {"_localBounds": {"center": [0, 0, 0], "size": [6, 0, 6]}}}]})"));
    // Both references must match the ids of the two children added above.
    fields["buildings"].push_back(
        nlohmann::json::parse(R"({"building": {"ref": "shed"}, "bounds": {"ref": "shedPlot"}})"));
    auto scene = engine.Assets().LoadTemplate("game/scenes/main.json");
    ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
    engine.Instantiate(*scene.Value());
    auto t = engine.Assets().LoadTemplateFromText("game/levels/shed.json", level.dump());
    ASSERT_TRUE(t.Ok()) << t.Error().ToString();
    // The list is replaced before the first Step, so the frames run with the altered level as its
    // only entry.
    Game().gameSettings->levelsList = {engine::TemplateRef<Source::Level>(t.Value())};
    Step(2);
  }
  test::LogCapture log;
};

TEST_F(AutoPilotTest, LeadsItsFollowersRoundABuildingThatWouldTurnThemAway) {
  StartWithAShedInTheWay();
  // The level's own site plus the shed, which shows that the altered level is the one running.
  ASSERT_EQ(CurrentLevel().buildings.size(), 2u);
  Scene().Find("Game")->AddComponent<Source::Controllers::AutoPilot>();
  int framesLeadingThroughTheShed = 0, framesLeading = 0;
  // 40 seconds of play at 60 frames a second.
  for (int frame = 0; frame < 40 * 60; ++frame) {
    Step();
    const auto& crowd = Game().crowdController->GetCrowdPoints();
    const bool leading = std::any_of(crowd.begin(), crowd.end(), [](const auto& r) {
      return r.FollowState == Source::Structs_and_enums::EFollowState::FollowPlayer;
    });
    const engine::Vec3 leader = GameController::PlayerPosition(engine);
    // The shed's trigger, 6 m square, reached by the leader's half-metre body.
    const bool inShed = std::fabs(leader.x - 10.0f) < 3.5f && std::fabs(leader.z - 10.0f) < 3.5f;
    framesLeading += leading ? 1 : 0;
    framesLeadingThroughTheShed += leading && inShed ? 1 : 0;
  }
  // Keeps the zero below from passing emptily, as it would if nobody had ever followed the leader.
  EXPECT_GT(framesLeading, 60) << "the builders were led to the site";
  EXPECT_EQ(framesLeadingThroughTheShed, 0);
  EXPECT_FALSE(CurrentLevel()._completedBuildings.empty()) << "the site was built";
}

TEST_F(AutoPilotTest, AStallIsReportedOncePerPeriodWithWhatTheJobWaitsFor) {
  // This level's house offers no pickup zone: the builders it needs stand free, but the leader can
  // never take their trade.
  StartGameOnLevel("game/levels/level_1.json");
  Scene().Find("Game")->AddComponent<Source::Controllers::AutoPilot>();
  // Reports fall due at about 20, 40 and 60 s; the extra second leaves room for the third.
  Advance(61.0);
  const auto lines = StallLines();
  ASSERT_EQ(lines.size(), 3u) << "one line per 20 s without progress, not one per frame";
  for (const std::string& line : lines) {
    // A search with rfind from position 0 matches only at the start of the line. The prefix stops
    // before the leader's position, whose value is left open, and the text after it is looked for
    // separately.
    EXPECT_EQ(line.rfind("AutoPilot: no progress for 20 s in \"Village 2\": \"House\" needs 3 BUILDER: 3 free, "
                         "0 following, 0 parked; the leader at ",
                         0),
              0u)
        << line;
    EXPECT_NE(line.find("carries NONE, and no pickup zone offers the trade; trying BUILDER for \"House\""),
              std::string::npos)
        << line;
  }
  EXPECT_TRUE(CurrentLevel()._completedBuildings.empty());
}

}  // namespace
