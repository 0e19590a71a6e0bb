// The taps both autopilots make on the screens that wait for one: only once a player would have
// looked at them.

#include <gtest/gtest.h>

#include <functional>

#include "GameFixture.h"
#include "Source/Controllers/PatientTapper.h"
#include "Source/Controllers/PilotFinger.h"
#include "Source/UI/WinScreenView.h"
#include "engine/assets/EnumInfo.h"
#include "engine/loop/Engine.h"
#include "engine/tween/ColorTweens.h"
#include "engine/ui/Graphic.h"

namespace {

using Source::Controllers::ETutorialState;

class PatientTapperTest : public test::GameFixture {
 protected:
  void SetUp() override {
    StartGame();
    // The first level's welcome card is left alone: the tapper starts on a quiet screen.
    Tutorial().isEnabled = false;
    Step();
  }
  /// Runs frames with the tapper looking, until `seconds` have passed or `until` holds; the
  /// seconds it took, and whether it reported a screen waiting on every frame before.
  double Watch(double seconds, const std::function<bool()>& until, bool* heldThroughout = nullptr) {
    double elapsed = 0.0;
    bool held = true;
    while (elapsed < seconds && !until()) {
      held = tapper.Update(finger) && held;
      Step();
      elapsed += test::kFrame;
    }
    if (heldThroughout) *heldThroughout = held;
    return elapsed;
  }
  Source::Controllers::PilotFinger finger{engine};
  Source::Controllers::PatientTapper tapper{engine};
};

TEST_F(PatientTapperTest, TheWinScreenIsTappedOnceItsEntranceHasPlayedAndItHasBeenLookedAt) {
  Game().Win();
  // An entrance: the dimmed background fades in over 1.5 s.
  auto* screen = Scene().FindAll<Source::UI::WinScreenView>().at(0);
  auto* dim = screen->GetGameObject().GetTransform().Find("Dim")->GetGameObject().GetComponent<engine::Image>();
  ASSERT_NE(dim, nullptr);
  dim->color.a = 0.0f;
  engine::DOFade(engine.Tweens(), *dim, dim->color, 0.9f, 1.5f);
  bool held = false;
  const double took = Watch(10.0, [&] { return Profile().GameLevel() == 1; }, &held);
  EXPECT_EQ(Profile().GameLevel(), 1) << "continue was never tapped";
  // The entrance, then a moment still, then the look of 1.5 to 2 s.
  EXPECT_GE(took, 1.5 + 0.4 + 1.5);
  EXPECT_LE(took, 1.5 + 0.4 + 2.0 + 3 * test::kFrame);
  EXPECT_TRUE(held) << "the leader is held while the screen waits";
}

TEST_F(PatientTapperTest, AModalCardIsTappedAReactionAfterItsHintAndANonModalOneNever) {
  struct Case {
    ETutorialState state;
    bool waitsForTap;
  };
  for (const Case c : {Case{ETutorialState::BUILD_MORE_HOUSES, true}, Case{ETutorialState::COLLECT_MONEY_TO_COMPLETE, true},
                       Case{ETutorialState::BRING_BUILDERS, false}, Case{ETutorialState::GO_TO_THE_FARM, false}}) {
    SCOPED_TRACE(engine::EnumName(c.state));
    Tutorial().isEnabled = false;
    Tutorial().SetState(c.state);
    Tutorial().Show(true);
    // Modal cards show after 1 s and their hints 5 s later; a player then reacts in 0.3 to 0.55 s.
    bool shown = false;
    const double took = Watch(8.0, [&] {
      shown = shown || Tutorial().isEnabled;
      return shown && !Tutorial().isEnabled;
    });
    if (c.waitsForTap) {
      EXPECT_FALSE(Tutorial().isEnabled) << "the card was tapped away";
      EXPECT_GE(took, 6.0 + 0.3);
      EXPECT_LE(took, 6.0 + 0.55 + 3 * test::kFrame);
    } else {
      EXPECT_TRUE(Tutorial().isEnabled) << "a card that waits for no tap stays";
      EXPECT_FALSE(tapper.Update(finger)) << "and holds nobody";
    }
  }
}

}  // namespace
