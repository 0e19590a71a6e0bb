#include <gtest/gtest.h>

#include "GameFixture.h"
#include "Source/Controllers/AutoPilot.h"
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
  test::LogCapture log;
};

TEST_F(AutoPilotTest, AStallIsReportedOncePerPeriodWithWhatTheJobWaitsFor) {
  // This level's house offers no pickup zone: the builders it needs stand free, but the leader can
  // never take their trade.
  StartGameOnLevel("game/levels/level_1.json");
  Scene().Find("Game")->AddComponent<Source::Controllers::AutoPilot>();
  Advance(61.0);
  const auto lines = StallLines();
  ASSERT_EQ(lines.size(), 3u) << "one line per 20 s without progress, not one per frame";
  for (const std::string& line : lines) {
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
