// The shipped leader's sign and its message, in the shipped game: the printed side of the sign
// faces the camera, the right way round, whichever way the leader turns; when a finished stage
// takes the trade away, a message over the leader says why, and only then.

#include <gtest/gtest.h>

#include <cmath>

#include "Source/Building.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "Source/PlayerView.h"
#include "Source/SignView.h"
#include "Source/UI/TradeDropMessage.h"
#include "engine/input/InputSettings.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace {

using engine::Vec3;
using Source::Enums::EWorkerTypes;

class LeaderSignTest : public ::testing::Test {
 protected:
  static engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.seed = 3;
    options.assetsRoot = TRADESFOLK_ASSETS;
    return options;
  }
  void SetUp() override {
    engine.GetScreen().SetSize(390, 844);
    auto scene = engine.Assets().LoadTemplate("scenes/main.json");
    ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
    engine.Instantiate(*scene.Value());
    Step(2);
    game = Source::Controllers::GameController::Instance(engine);
    ASSERT_NE(game, nullptr);
    view = game->playerController->playerView.Get();
    ASSERT_NE(view->tradeDropMessage.Get(), nullptr);
    camera = engine::Camera::Main(engine);
    ASSERT_NE(camera, nullptr);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60.0f);
  }
  void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 60.0f))); }
  Source::Building* BuildingNeeding(EWorkerTypes type) {
    for (Source::Building* b : engine.GetScene().FindAll<Source::Building>()) {
      for (const Source::WorkersData& w : b->_workers) {
        if (w.Color == type && b->_id != 0) return b;
      }
    }
    return nullptr;
  }
  // Every demand of the building met, as when its last worker has been counted in.
  static void FinishStage(Source::Building& b) {
    for (Source::WorkersData& w : b._workers) w.SetCurrentCount(w.TargetCount());
    b.WorkersCheck();
  }
  Source::UI::TradeDropMessage& Message() { return *view->tradeDropMessage; }
  std::string MessageText() { return Message().label->text; }

  engine::Engine engine{Options()};
  Source::Controllers::GameController* game = nullptr;
  Source::PlayerView* view = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(LeaderSignTest, ThePrintedSideFacesTheCameraTheRightWayRoundFromFrontBackAndSide) {
  game->ChangePlayerPickupType(EWorkerTypes::BUILDER);
  Step();
  engine::Renderer& paper = *view->signView->signPaperRenderer;
  ASSERT_TRUE(paper.Enabled());
  engine::Transform& sheet = paper.GetTransform();
  // Walking away from the camera, towards it, and across the view either way.
  for (float yaw : {0.0f, 180.0f, 90.0f, 270.0f, 135.0f}) {
    view->GetTransform().SetRotation(engine::QuatFromEuler(Vec3(0, yaw, 0)));
    Step();
    const Vec3 centre = sheet.Position();
    // The sheet is printed on the side a camera looking along its forward sees.
    const Vec3 printed = glm::normalize(sheet.Rotation() * Vec3(0, 0, -1));
    const Vec3 toCamera = glm::normalize(camera->GetTransform().Position() - centre);
    EXPECT_GT(glm::dot(printed, toCamera), 0.8f) << "leader turned " << yaw << ": the picture is seen, not its back "
                                                 << "or its edge";
    // Its picture's right and top (the sheet's +x and +y) show to the right and up on the screen.
    const Vec3 left = camera->WorldToScreenPoint(sheet.TransformPoint(Vec3(-0.5f, 0, 0)));
    const Vec3 right = camera->WorldToScreenPoint(sheet.TransformPoint(Vec3(0.5f, 0, 0)));
    const Vec3 bottom = camera->WorldToScreenPoint(sheet.TransformPoint(Vec3(0, -0.5f, 0)));
    const Vec3 top = camera->WorldToScreenPoint(sheet.TransformPoint(Vec3(0, 0.5f, 0)));
    EXPECT_GT(right.x - left.x, 10.0f) << "leader turned " << yaw << ": not mirrored, nor edge-on";
    EXPECT_GT(top.y - bottom.y, 5.0f) << "leader turned " << yaw << ": not upside down";
  }
}

TEST_F(LeaderSignTest, NothingIsSaidWhenThePlayerPicksTradesOrTheLevelStartsAgain) {
  game->ChangePlayerPickupType(EWorkerTypes::BUILDER);
  game->ChangePlayerPickupType(EWorkerTypes::COOK);
  Step();
  EXPECT_FALSE(Message().IsShowing());
  // A new start of the level drops the trade too, for no stage.
  game->RestartLVL();
  Step(2);
  EXPECT_EQ(game->GetPlayerPickupType(), EWorkerTypes::NONE);
  EXPECT_FALSE(Message().IsShowing());
}

// The first stage of the first level's house takes builders only. Its last builder may go in after
// the leader has walked on, or has picked another trade: what the message says hangs on the stage.
TEST_F(LeaderSignTest, AFinishedStageSaysWhetherItTookTheLeadersWorkersAndTheMessageGoesByItself) {
  const struct {
    EWorkerTypes carried;
    bool atTheHouse;
    const char* says;
  } cases[] = {{EWorkerTypes::BUILDER, true, "Builders at work!"},
               {EWorkerTypes::BUILDER, false, "Builders at work!"},
               {EWorkerTypes::COOK, false, "Job done!"}};
  for (const auto& c : cases) {
    game->RestartLVL();
    Step(2);
    Source::Building* house = BuildingNeeding(EWorkerTypes::BUILDER);
    ASSERT_NE(house, nullptr) << "the first level has a building that needs builders";
    ASSERT_EQ(BuildingNeeding(EWorkerTypes::COOK), nullptr);
    game->ChangePlayerPickupType(c.carried);
    if (c.atTheHouse) game->ChangeTargetBuilding(house, house->GetTransform().Position(), house->_id);
    FinishStage(*house);
    Step();
    EXPECT_EQ(game->GetPlayerPickupType(), EWorkerTypes::NONE);
    ASSERT_TRUE(Message().IsShowing()) << c.says;
    EXPECT_EQ(MessageText(), c.says);
    EXPECT_FALSE(view->signView->signPaperRenderer->Enabled()) << "the sign is down";
  }
  StepSeconds(1.0f);
  EXPECT_TRUE(Message().IsShowing()) << "it stands long enough to read";
  StepSeconds(3.0f);
  EXPECT_FALSE(Message().IsShowing()) << "and goes by itself";
}

TEST_F(LeaderSignTest, TheMessageAndTheRingGoWithTheLeaderIntoTheCar) {
  game->ChangePlayerPickupType(EWorkerTypes::BUILDER);
  Source::Building* house = BuildingNeeding(EWorkerTypes::BUILDER);
  ASSERT_NE(house, nullptr);
  FinishStage(*house);
  Step();
  ASSERT_TRUE(Message().IsShowing());
  view->Show(false);
  EXPECT_FALSE(Message().IsShowing());
  EXPECT_FALSE(view->mark->ActiveInHierarchy());
  view->Show(true);
  EXPECT_TRUE(view->mark->ActiveInHierarchy());
}

}  // namespace
