// What the player sees of money: the HUD counter, the "+N$" flights to it, and the win screen with
// its reward and continue button.

#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "Source/MoneyPickupView.h"
#include "Source/UI/MoneyHUDView.h"
#include "Source/UI/WinScreenView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointer.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Source::MoneyPickupView;

class MoneyViewsTest : public test::GameFixture {
 protected:
  // Drops z, because flights are compared with screen points in pixels.
  Vec2 Where(const MoneyPickupView& flight) {
    const Vec3 p = flight.GetTransform().Position();
    return Vec2(p.x, p.y);
  }
  // Reads x only, so the tests take a label's scale to be the same on every axis.
  float Scale(const MoneyPickupView& flight) { return flight.GetTransform().LocalScale().x; }
  Vec3 CounterPosition() { return Game().uiController->moneyTextAnchor->GetTransform().Position(); }
};

TEST_F(MoneyViewsTest, TheCounterShowsThePlayersMoney) {
  StartGame();
  Profile().SetMoney(250);
  Step();
  EXPECT_EQ(Scene().FindAll<Source::UI::MoneyHUDView>().at(0)->text->text, "250$");
}

// A flight starts where the money came from: the building's screen point for build money, the
// leader's for money collected without a position.
struct StartCase {
  const char* name;
  // Empty means that AddMoney gets no position and the flight must start at the leader.
  std::optional<Vec3> from;
};

class MoneyFlightStartTest : public MoneyViewsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MoneyFlightStartTest, TheLabelStartsHiddenAndUnscaledAtTheSourcesScreenPoint) {
  StartGame();
  // Moves the leader off the origin. If it stood there, a flight that ignored its source and
  // started at the origin's screen point would still pass, which the ASSERT_NE below rules out.
  Game().playerController->ResetPlayer(Vec3(3, 0, 2));
  Step();
  // Read after the Step, so the expected point uses the leader's position at the moment the money
  // is added.
  const Vec3 source = GetParam().from.value_or(GameController::PlayerPosition(engine));
  const Vec2 expected = ScreenPointOf(source);
  ASSERT_NE(expected, ScreenPointOf(Vec3(0.0f))) << "the cases must start at different points";
  Game().AddMoney(40, GetParam().from);
  ASSERT_EQ(Flights().size(), 1u);
  MoneyPickupView& flight = *Flights()[0];
  EXPECT_EQ(flight.text->text, "+40$");
  EXPECT_FALSE(flight.GetGameObject().ActiveSelf()) << "shown by the flight, not before";
  EXPECT_NEAR(Where(flight).x, expected.x, 1e-3f);
  EXPECT_NEAR(Where(flight).y, expected.y, 1e-3f);
  EXPECT_EQ(Scale(flight), 0.0f);
  Step();
  EXPECT_TRUE(flight.GetGameObject().ActiveSelf()) << "the label shows at once";
}

INSTANTIATE_TEST_SUITE_P(Sources, MoneyFlightStartTest,
                         ::testing::Values(StartCase{"BuildMoney", Vec3(-6, 0, 8)},
                                           StartCase{"Collected", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyViewsTest, AFlightGrowsTravelsToTheCounterAndIsGoneAfterASecond) {
  StartGame();
  const Vec3 to = CounterPosition();
  Game().AddMoney(40, Vec3(-6, 0, 8));
  ASSERT_EQ(Flights().size(), 1u);
  // A Ref turns false once the label is destroyed, which the loop below relies on; a plain pointer
  // would dangle.
  engine::Ref<MoneyPickupView> flight(Flights()[0]);
  const Vec2 start = Where(*flight);

  Advance(0.25);
  EXPECT_NEAR(Scale(*flight), 1.25f, 1e-3f) << "full size at 0.25 s";
  Advance(0.25);
  EXPECT_NEAR(Scale(*flight), 1.25f, 1e-3f) << "it holds its size while flying";
  // Half way through an in-out ease: half way along, on whole pixels.
  const Vec2 half = Where(*flight);
  // Between x = 100 and x = 301 the middle is 200.5, which rounds to 201, so 199 to 203 pass. The
  // tolerance covers frame timing, while the two checks after these demand whole pixels exactly.
  EXPECT_NEAR(half.x, std::round((start.x + to.x) / 2), 2.0f);
  EXPECT_NEAR(half.y, std::round((start.y + to.y) / 2), 2.0f);
  EXPECT_EQ(half.x, std::round(half.x));
  EXPECT_EQ(half.y, std::round(half.y));

  // The flight is now 0.25 + 0.25 + 0.35 = 0.85 s old, 0.1 s into its shrinking, so its scale lies
  // strictly between 0 and 1.25.
  Advance(0.35);
  EXPECT_LT(Scale(*flight), 1.25f) << "shrinking from 0.75 s";
  EXPECT_GT(Scale(*flight), 0.0f);
  // Follow it to its end: it arrives on the counter, then goes.
  Vec2 last = Where(*flight);
  int frames = 0;
  // The limit of 60 frames ends the loop even if the label never goes. The position is taken
  // before each Step because it can't be read once the label is destroyed.
  while (flight && frames < 60) {
    last = Where(*flight);
    Step();
    ++frames;
  }
  EXPECT_FALSE(flight) << "the label destroys itself";
  // Counts each Step as 1/60 s on top of the 0.85 s already flown. Nine frames give 1.0 s; the two
  // bounds accept 9 to 13 frames.
  const double goneAt = 0.85 + frames / 60.0;
  EXPECT_GE(goneAt, 0.99);
  EXPECT_LE(goneAt, 1.07);
  EXPECT_EQ(last, Vec2(std::round(to.x), std::round(to.y))) << "it reached the counter";
}

TEST_F(MoneyViewsTest, SeveralFlightsRunAtOnceEachWithItsOwnValue) {
  StartGame();
  Game().AddMoney(10, Vec3(-6, 0, 8));
  Advance(0.3);
  Game().AddMoney(20);
  Game().AddMoney(30, Vec3(6, 0, 8));
  Step(3);
  // The checks by index need the flights in the order they were added.
  auto flights = Flights();
  ASSERT_EQ(flights.size(), 3u);
  EXPECT_EQ(flights[0]->text->text, "+10$");
  EXPECT_EQ(flights[1]->text->text, "+20$");
  EXPECT_EQ(flights[2]->text->text, "+30$");
  // The first flight is about 0.35 s old and at full size, while the second, at 0.05 s, is still
  // growing.
  EXPECT_GT(Scale(*flights[0]), Scale(*flights[1])) << "the first started earlier and is bigger";
  EXPECT_NE(Where(*flights[1]), Where(*flights[2]));
  // The ages become about 1.10 s for the first flight and 0.80 s for the other two. The next 0.3 s
  // takes those past one second as well.
  Advance(0.75);
  EXPECT_EQ(Flights().size(), 2u) << "the first is gone, the later two still fly";
  Advance(0.3);
  EXPECT_TRUE(Flights().empty());
}

TEST_F(MoneyViewsTest, ALabelTemplateWithoutARectangleStaysHidden) {
  StartGame();
  auto bare = engine.Assets().LoadTemplate("game/ui/money_pickup_without_rect.json");
  ASSERT_TRUE(bare.Ok()) << bare.Error().ToString();
  // Swapped before AddMoney, so the flight below is made from the template without a rectangle.
  Game().uiController->moneyPickupViewTemplate = engine::TemplateRef<MoneyPickupView>(bare.Value());
  Game().AddMoney(40);
  // Twice the length of a normal flight. The label is still there afterwards, as no flight ran
  // that would have destroyed it.
  Advance(2.0);
  ASSERT_EQ(Flights().size(), 1u);
  EXPECT_FALSE(Flights()[0]->GetGameObject().ActiveSelf());
  EXPECT_EQ(Flights()[0]->text->text, "") << "nothing was written on it";
}

TEST_F(MoneyViewsTest, TheWinScreenShowsRewardAndLevelAndItsButtonStartsTheNextLevel) {
  StartGame();
  ASSERT_EQ(Profile().GameLevel(), 0);
  // Set before Win, because the screen's texts are checked straight after that call with no Step
  // between.
  CurrentLevel().rewardMoney = 100;
  const int money = Profile().Money();
  Game().Win();
  EXPECT_FALSE(Game().uiController->gameCanvas->Enabled()) << "the HUD hides";
  auto screens = Scene().FindAll<Source::UI::WinScreenView>();
  ASSERT_EQ(screens.size(), 1u);
  Source::UI::WinScreenView& screen = *screens[0];
  EXPECT_EQ(&screen.GetTransform().Parent()->GetGameObject(), &Game().uiController->GetGameObject());
  EXPECT_EQ(screen.rewardText->text, "100$");
  // Levels are stored from 0 and shown from 1, so stored level 0 reads "LEVEL 1".
  EXPECT_EQ(screen.levelText->text, "LEVEL 1");
  EXPECT_EQ(Profile().Money(), money) << "the reward is shown, not paid";
  Step();

  // Tapped where the player sees it.
  const engine::ScreenRect r = screen.continueButton->GetGameObject().GetComponent<engine::RectTransform>()->Rect();
  // The click leads to the screen's destruction, so `screen` must not be used after it; the Ref
  // can still be asked whether the screen exists.
  engine::Ref<Source::UI::WinScreenView> alive(&screen);
  // Clicks the middle of the button's rectangle: with x 100 and width 40 that is x 120. Going
  // through the pointer also proves that the button can be hit at its place on screen, which
  // calling Click() on it would not.
  ASSERT_TRUE(engine::UiPointer::Click(engine, Vec2(r.x + r.width / 2, r.y + r.height / 2)));
  Step();
  EXPECT_FALSE(alive) << "the screen closes";
  EXPECT_EQ(Profile().GameLevel(), 1);
  EXPECT_EQ(CurrentLevel().levelName, "Village 2");
  EXPECT_TRUE(Game().uiController->gameCanvas->Enabled()) << "the HUD is back";
}

TEST_F(MoneyViewsTest, SetupLeavesOneListenerOnTheButtonWhenCalledAgain) {
  StartGame();
  Game().Win();
  Source::UI::WinScreenView& screen = *Scene().FindAll<Source::UI::WinScreenView>().at(0);
  int extra = 0;
  screen.continueButton->onClick.AddListener([&] { ++extra; });
  // Win has already set the screen up once. If this second call added its listener beside the old
  // one, a single click would take the level from 0 to 2.
  screen.Setup(100, 0, nullptr);
  Step();
  screen.continueButton->Click();
  Step();
  EXPECT_EQ(extra, 0) << "listeners added at run time are dropped";
  EXPECT_EQ(Profile().GameLevel(), 1) << "one level on, not two";
}

}  // namespace
