#pragma once
/// The game started on the fixture scene (tests/data/game), with in-memory services unless a test
/// puts real ones in place first.

#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/Controllers/UIController.h"
#include "Source/Level.h"
#include "Source/MoneyPickupView.h"
#include "Source/PlayerProfile.h"
#include "engine/platform/AnalyticsClient.h"
#include "support/SceneFixture.h"

namespace test {

class GameFixture : public SceneFixture {
 protected:
  using GameController = Source::Controllers::GameController;

  /// Instantiates the main scene and runs one frame (its first-frame step starts the level).
  engine::GameObject& StartGame() {
    auto t = engine.Assets().LoadTemplate("game/scenes/main.json");
    EXPECT_TRUE(t.Ok()) << (t.Ok() ? "" : t.Error().ToString());
    engine::GameObject& root = engine.Instantiate(*t.Value());
    Step();
    return root;
  }
  /// Instantiates the main scene with `levelPath` as the only level and runs the first frame and
  /// the buildings' start-up.
  void StartGameOnLevel(const std::string& levelPath) {
    auto scene = engine.Assets().LoadTemplate("game/scenes/main.json");
    ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
    engine.Instantiate(*scene.Value());
    auto level = engine.Assets().LoadTemplate(levelPath);
    ASSERT_TRUE(level.Ok()) << level.Error().ToString();
    Game().gameSettings->levelsList = {engine::TemplateRef<Source::Level>(level.Value())};
    Step(2);
  }
  GameController& Game() { return *GameController::Instance(engine); }
  Source::PlayerProfile& Profile() { return *Game().GetPlayerProfile(); }
  Source::Level& CurrentLevel() { return *Game()._currentLevelObject; }
  Source::Controllers::TutorialController& Tutorial() { return *Game().tutorialController; }
  engine::MemoryAnalytics& Analytics() { return static_cast<engine::MemoryAnalytics&>(engine.Analytics()); }
  /// The texts of the events sent so far, "text=value" or "text:field=value".
  std::vector<std::string> EventTexts();
  /// The money flight labels under the HUD, hidden ones too, oldest first.
  std::vector<Source::MoneyPickupView*> Flights();
  /// Where the main camera shows a world point, in UI pixels from the bottom-left.
  engine::Vec2 ScreenPointOf(const engine::Vec3& world);
};

std::string Describe(const engine::AnalyticsEvent& e);

}  // namespace test
