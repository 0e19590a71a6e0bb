// The goal markers drawn with real GL over a shipped level that opens on an empty field: each pin
// shows its trade's badge (the finish's flag) where the marker list says, with its tip on the side
// of the target, clear of the task list.

#include <gtest/gtest.h>

#include <cmath>

#include "FinishView.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/UIController.h"
#include "Source/Level.h"
#include "Source/PlayerProfile.h"
#include "Source/UI/GoalMarkers.h"
#include "Source/UI/TaskView.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "render/RenderFixture.h"

namespace {

using engine::Color;
using Source::Controllers::GameController;
using Source::Enums::EWorkerTypes;
using Source::UI::GoalMarker;
using Source::UI::GoalMarkers;

/// The badge colours the trade pictures are drawn in (tools/art).
Color BadgeColour(EWorkerTypes trade) {
  switch (trade) {
    case EWorkerTypes::BUILDER: return Color(242 / 255.0f, 160 / 255.0f, 7 / 255.0f);
    case EWorkerTypes::COOK: return Color(229 / 255.0f, 72 / 255.0f, 77 / 255.0f);
    case EWorkerTypes::MEDIC: return Color(63 / 255.0f, 167 / 255.0f, 214 / 255.0f);
    case EWorkerTypes::FARMER: return Color(89 / 255.0f, 205 / 255.0f, 144 / 255.0f);
    default: return Color(226 / 255.0f, 168 / 255.0f, 20 / 255.0f);
  }
}

bool White(const uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }

class GoalMarkersRenderTest : public test::RenderFixture {
 protected:
  /// Every drawn pin shows its badge where the list says, its tip out along its way and none on the
  /// other side, and keeps off the task list.
  void ExpectPinsDrawn(const engine::ImageRGBA& image, const GoalMarkers& markers, GameController& game) {
    int drawn = 0;
    for (const GoalMarker& m : markers.Markers()) {
      if (!m.drawn) continue;
      ++drawn;
      const int cx = static_cast<int>(std::lround(m.screenPosition.x));
      const int cy = static_cast<int>(std::lround(kHeight - m.screenPosition.y));  // rows run from the top
      // The badge: most of its middle in the trade's colour or its white symbol.
      const Color badge = BadgeColour(m.trade);
      const test::PixelRect middle{cx - 14, cy - 14, cx + 14, cy + 14};
      EXPECT_GT(
          test::CountPixels(image, middle, [&](const uint8_t* p) { return test::HueNear(p, badge, 12) || White(p); }),
          28 * 28 * 8 / 10)
          << engine::EnumName(m.trade) << " badge at " << cx << ", " << cy;
      EXPECT_GT(test::CountPixels(image, middle, [&](const uint8_t* p) { return test::HueNear(p, badge, 12); }),
                28 * 28 / 4)
          << "in the " << engine::EnumName(m.trade) << " colour";
      // The tip, white, 36 px out along the way; nothing of the pin 36 px out on the other side.
      const float a = glm::radians(m.angleDegrees);
      const int tx = cx + static_cast<int>(std::lround(36 * std::cos(a)));
      const int ty = cy - static_cast<int>(std::lround(36 * std::sin(a)));
      EXPECT_GE(test::CountPixels(image, {tx - 2, ty - 2, tx + 3, ty + 3}, White), 20) << "the tip points the way";
      const int bx = cx - static_cast<int>(std::lround(36 * std::cos(a)));
      const int by = cy + static_cast<int>(std::lround(36 * std::sin(a)));
      EXPECT_LE(test::CountPixels(image, {bx - 2, by - 2, bx + 3, by + 3}, White), 5) << "and no tip behind";
      // Clear of the task list's entries.
      for (const auto& task : *game.uiController->displayedTasks) {
        const engine::ScreenRect r = task->GetGameObject().GetComponent<engine::RectTransform>()->Rect();
        const float reach = markers.markerRadius;
        const bool overlaps = m.screenPosition.x + reach > r.x && m.screenPosition.x - reach < r.x + r.width &&
                              m.screenPosition.y + reach > r.y && m.screenPosition.y - reach < r.y + r.height;
        EXPECT_FALSE(overlaps) << "a pin over the task \"" << task->textObj->text << "\"";
      }
    }
    EXPECT_GT(drawn, 0);
  }
};

TEST_F(GoalMarkersRenderTest, PinsShowTheTradeToFetchOrTheFinishAndPointTheWay) {
  auto scene = engine.Assets().LoadTemplate("scenes/main.json");
  ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
  engine.Instantiate(*scene.Value());
  RenderFrames(2);
  GameController* game = GameController::Instance(engine);
  ASSERT_NE(game, nullptr);
  // The third level: no tutorial, the leader carries nothing, the buildings and zones lie ahead.
  game->GetPlayerProfile()->SetGameLevel(2);
  game->StartLevel();
  const engine::ImageRGBA image = RenderFrames(30);
  Keep(image, "goal_markers");

  GoalMarkers* markers = GoalMarkers::Find(engine);
  ASSERT_NE(markers, nullptr);
  ASSERT_FALSE(markers->Markers().empty());
  for (const GoalMarker& m : markers->Markers()) {
    EXPECT_EQ(m.kind, Source::UI::GoalKind::PickupZone) << "carrying nothing, the zones are what matter";
  }
  ExpectPinsDrawn(image, *markers, *game);

  // Every task done: the finish, with its flag.
  game->_currentLevelObject->finishView->SetActive(true);
  const engine::ImageRGBA finish = RenderFrames(2);
  Keep(finish, "goal_markers_finish");
  ASSERT_EQ(markers->Markers().size(), 1u);
  EXPECT_EQ(markers->Markers()[0].kind, Source::UI::GoalKind::Finish);
  ExpectPinsDrawn(finish, *markers, *game);
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
}

}  // namespace
