// The goal markers read from a running level: the building site (one site at (20, 0, 20) needing two
// builders, its pickup zone beside it, three builders near the leader's start, the finish at
// (0, 0, 25)), with the tutorial's arrow and cards over it.

#include <gtest/gtest.h>

#include <string>

#include "FinishView.h"
#include "GameFixture.h"
#include "Source/Building.h"
#include "Source/ColorPickupView.h"
#include "Source/UI/GoalMarkers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Vec3;
using Source::Controllers::ETutorialState;
using Source::Enums::EWorkerTypes;
using Source::Structs_and_enums::EFollowState;
using Source::UI::GoalKind;
using Source::UI::GoalMarker;
using Source::UI::GoalMarkers;

class GoalMarkersTest : public test::GameFixture {
 protected:
  void SetUp() override {
    StartGameOnLevel("game/levels/buildings.json");
    // Nobody follows the leader: the builders stay free where they are.
    Game().gameSettings->maxFollowDistance = 0.0f;
    // The pins draw on a canvas of their own beside the HUD's, as in the shipped scene.
    engine::GameObject& pins = Scene().CreateObject("Goal pins", Scene().Find("HUD")->GetTransform().Parent());
    pins.AddComponent<engine::Canvas>();
    pins.AddComponent<engine::RectTransform>();
    pins.AddComponent<GoalMarkers>();
    Step();
    ASSERT_EQ(GoalMarkers::Find(engine), &Markers());
  }
  GoalMarkers& Markers() { return *Scene().FindAll<GoalMarkers>().at(0); }
  std::string Kinds() {
    static const char* kKinds[] = {"building", "workers", "zone", "finish"};
    std::string out;
    for (const GoalMarker& m : Markers().Markers()) {
      out += std::string(out.empty() ? "" : ", ") + kKinds[static_cast<int>(m.kind)] + " " +
             std::string(engine::EnumName(m.trade)) + (m.drawn ? "" : " (not drawn)");
    }
    return out;
  }
  Source::Building& Site() { return *Scene().FindAll<Source::Building>().at(0); }
  /// Whether an edge pin keeps 16 px plus its radius inside the screen.
  void ExpectInsideTheMargin(const GoalMarker& m) {
    const float inset = Markers().screenMargin + Markers().markerRadius;
    const engine::Screen& screen = engine.GetScreen();
    EXPECT_GE(m.screenPosition.x, inset);
    EXPECT_LE(m.screenPosition.x, screen.Width() - inset);
    EXPECT_GE(m.screenPosition.y, inset);
    EXPECT_LE(m.screenPosition.y, screen.Height() - inset);
  }
};

TEST_F(GoalMarkersTest, CarryingNothingPointsAtThePickupZoneOfTheNeededTrade) {
  ASSERT_EQ(Kinds(), "zone BUILDER");
  const auto zones = Scene().FindAll<Source::ColorPickupView>();
  ASSERT_EQ(zones.size(), 1u);
  const GoalMarker& zone = Markers().Markers()[0];
  EXPECT_EQ(zone.worldPosition, zones[0]->GetTransform().Position());
  // The site lies 20 m ahead and 20 m right of the leader: well off a 540 x 960 view.
  EXPECT_FALSE(zone.onScreen);
  ExpectInsideTheMargin(zone);
  EXPECT_GT(zone.angleDegrees, 0.0f) << "up the screen";
  EXPECT_LT(zone.angleDegrees, 90.0f) << "and to the right";
}

TEST_F(GoalMarkersTest, CarryingTheNeededTradePointsAtFreeWorkersAndTheBuilding) {
  Game().ChangePlayerPickupType(EWorkerTypes::BUILDER);
  Step();
  ASSERT_EQ(Kinds(), "workers BUILDER, building BUILDER");
  const GoalMarker& workers = Markers().Markers()[0];
  bool nearAFreeBuilder = false;
  for (const auto& r : Game().crowdController->GetCrowdPoints()) {
    const Vec3 d = r.CurrentPosition() - workers.worldPosition;
    if (r.Type == EWorkerTypes::BUILDER && r.FollowState == EFollowState::FreeRide && glm::length(d) < 5.0f)
      nearAFreeBuilder = true;
  }
  EXPECT_TRUE(nearAFreeBuilder) << "the group's centre lies among free builders";
  EXPECT_EQ(Markers().Markers()[1].worldPosition, Site().GetTransform().Position());

  // A trade nothing needs is no use: back to the zone of the trade that is needed.
  Game().ChangePlayerPickupType(EWorkerTypes::FARMER);
  Step();
  EXPECT_EQ(Kinds(), "zone BUILDER");
}

TEST_F(GoalMarkersTest, TheOpenFinishIsAllThatIsShown) {
  Game().ChangePlayerPickupType(EWorkerTypes::BUILDER);
  CurrentLevel().finishView->SetActive(true);
  Step();
  ASSERT_EQ(Kinds(), "finish NONE");
  EXPECT_EQ(Markers().Markers()[0].worldPosition, Vec3(0, 0, 25));
}

TEST_F(GoalMarkersTest, OnceTheRideStartsNeitherTheFinishPinNorTheFindTheCarHintShows) {
  // Every task done (here: none left), no tutorial card over the HUD.
  CurrentLevel().tasks.clear();
  Game().uiController->SetTasksText({});
  Tutorial().isEnabled = false;
  CurrentLevel().finishView->SetActive(true);
  Advance(0.1);
  auto* hint = Game().uiController->findCarText->GetComponent<engine::Text>();
  ASSERT_EQ(Kinds(), "finish NONE");
  ASSERT_TRUE(hint->IsActiveAndEnabled());

  CurrentLevel().Finish();  // the leader stepped on the button: it walks to the car
  Advance(0.1);
  EXPECT_EQ(Kinds(), "") << "the leader is on its way to the car";
  EXPECT_FALSE(hint->IsActiveAndEnabled()) << "the car is found";
}

TEST_F(GoalMarkersTest, WhatTheTutorialPointsAtGetsNoSecondPinAndNoPinCoversItsCard) {
  Game().ChangePlayerPickupType(EWorkerTypes::BUILDER);
  auto& tutorial = Tutorial();
  // A step past those that hide the HUD, with its arrow and its card.
  tutorial.SetState(ETutorialState::FIND_A_TAXI);
  tutorial.objectToPoint = engine::Ref<engine::GameObject>(&Site().GetGameObject());
  tutorial.Show(true);
  Step(2);
  ASSERT_TRUE(tutorial.arrowRectTransform->GetGameObject().ActiveInHierarchy());
  ASSERT_TRUE(Game().uiController->gameCanvas->Enabled()) << "past the first steps the HUD shows";
  EXPECT_EQ(Kinds(), "workers BUILDER, building BUILDER (not drawn)");
  engine::GameObject* card = tutorial.PanelOf(ETutorialState::FIND_A_TAXI);
  ASSERT_TRUE(card && card->ActiveInHierarchy());
  const engine::ScreenRect r = card->GetComponent<engine::RectTransform>()->Rect();
  for (const GoalMarker& m : Markers().Markers()) {
    const bool onCard = m.screenPosition.x > r.x && m.screenPosition.x < r.x + r.width && m.screenPosition.y > r.y &&
                        m.screenPosition.y < r.y + r.height;
    EXPECT_FALSE(m.drawn && onCard) << "a pin on the card at (" << m.screenPosition.x << ", " << m.screenPosition.y
                                    << ")";
  }

  // A modal step covers the screen: every marker is listed but none is drawn.
  tutorial.isEnabled = false;
  tutorial.SetState(ETutorialState::BUILD_MORE_HOUSES);
  tutorial.Show(true);
  Advance(1.5);
  ASSERT_TRUE(tutorial.isEnabled);
  EXPECT_EQ(Kinds(), "workers BUILDER (not drawn), building BUILDER (not drawn)");
  tutorial.isEnabled = false;
  tutorial.SetState(ETutorialState::FIND_BUILDERS);
  tutorial.Show(true);
  Step(2);
  // On the first level the HUD hides in the first steps, but not the pins: a player who has the
  // trade and no followers yet is shown where the workers are.
  ASSERT_FALSE(Game().uiController->gameCanvas->Enabled());
  EXPECT_EQ(Kinds(), "workers BUILDER, building BUILDER (not drawn)");
}

}  // namespace
