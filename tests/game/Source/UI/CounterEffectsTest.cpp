// The HUD's counters answering a change: the pulse a changed number plays, and the coins a money
// gain sends flying into the money counter.

#include <gtest/gtest.h>

#include <vector>

#include "Source/Controllers/GameController.h"
#include "Source/Controllers/UIController.h"
#include "Source/UI/TextChangePulse.h"
#include "TextPulse.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec3;

// A label with the HUD's pair of components, changed by a table of writes.
class TextChangePulseTest : public test::SceneFixture {
 protected:
  // TextPulse plays the swell on the label and TextChangePulse is given that pulse, so the test
  // writes only label->text and the swell has to follow from the change.
  TextChangePulseTest() {
    engine::GameObject& o = Spawn("counter");
    label = &o.AddComponent<engine::Text>();
    label->text = "10$";
    auto& pulse = o.AddComponent<TextPulse>();
    pulse.progressText = label;
    // Red differs from the white expected at the end, so a tint left on the label would fail the
    // colour check.
    pulse.colorTo = engine::Color(1, 0, 0, 1);
    o.AddComponent<Source::UI::TextChangePulse>().pulse = &pulse;
  }
  float Scale() const { return label->GetTransform().LocalScale().x; }
  engine::Text* label = nullptr;
};

struct WriteCase {
  // Becomes the suffix of the test's name, so gtest needs it unique and made of letters and
  // digits.
  const char* name;
  // Seconds after the start at which the text is written, and what.
  std::vector<std::pair<double, const char*>> writes;
  int pulses;  // how many swells to 1.3 a player sees
};

class CounterPulseCases : public TextChangePulseTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(CounterPulseCases, ACounterSwellsOncePerChangeAndNeverWhenItsNumberStays) {
  Step();  // the first value seen is the counter's start, not a change
  size_t next = 0;
  int peaks = 0;
  // A swell counts on the first frame the scale falls after a frame in which it rose: 1.0, 1.2,
  // 1.3, 1.2, 1.0 gives one peak, as the second fall finds rising already false. Two equal frames
  // at the top would clear rising and the peak would be missed.
  bool rising = false;
  float last = Scale(), highest = last;
  // The frames have to outlast the last write, at 1.0 s, and its swell, or the closing checks
  // would read a label still in mid-pulse.
  for (int frame = 0; frame < 150; ++frame) {
    // All writes due by t go in before the step, so "11$" and "10$" both at 0.2 leave only "10$"
    // to be seen. The loop stops at the first write not yet due, so a case must list its writes in
    // order of time.
    const double t = frame * test::kFrame;
    while (next < GetParam().writes.size() && GetParam().writes[next].first <= t) label->text = GetParam().writes[next++].second;
    Step();
    const float s = Scale();
    highest = std::max(highest, s);
    if (s < last && rising) ++peaks;
    rising = s > last;
    last = s;
  }
  EXPECT_EQ(peaks, GetParam().pulses);
  EXPECT_LE(highest, 1.3f + 1e-4f) << "pulses never stack above the pulse's own scale";
  EXPECT_FLOAT_EQ(Scale(), 1.0f) << "the label ends at its own size";
  EXPECT_EQ(label->color, engine::Color::White()) << "and its own colour";
}

INSTANTIATE_TEST_SUITE_P(
    Writes, CounterPulseCases,
    ::testing::Values(WriteCase{"Unchanged", {{0.2, "10$"}, {0.6, "10$"}}, 0},
                      WriteCase{"OneChange", {{0.2, "25$"}}, 1},
                      WriteCase{"TwoChangesApart", {{0.1, "25$"}, {1.0, "30$"}}, 2},
                      // The second change comes mid-pulse: it waits for the first to end.
                      WriteCase{"TwoChangesInOnePulse", {{0.1, "25$"}, {0.2, "30$"}}, 2},
                      WriteCase{"ChangedAndBackInOneFrame", {{0.2, "11$"}, {0.2, "10$"}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped scene: a money gain sends the money label's coins to the counter.
class CoinFlightTest : public ::testing::Test {
 protected:
  // A constructor can't use ASSERT, which returns a value-less early exit, so a failed load is
  // reported with EXPECT. The step gives the scene a first frame before a test reads positions
  // from it.
  CoinFlightTest() : e(Options()) {
    e.GetScreen().SetSize(780, 1688);
    auto scene = e.Assets().LoadTemplate("scenes/main.json");
    EXPECT_TRUE(scene.Ok()) << (scene.Ok() ? "" : scene.Error().ToString());
    e.Instantiate(*scene.Value());
    e.Step(test::kFrame);
  }
  static engine::EngineOptions Options() {
    engine::EngineOptions o = test::TestEngineOptions();
    o.assetsRoot = TRADESFOLK_ASSETS;
    return o;
  }
  Source::Controllers::UIController& Ui() {
    return *Source::Controllers::GameController::Instance(e)->uiController;
  }
  // Searches the scene anew on each call, so the result is the coins that exist at that moment.
  std::vector<engine::GameObject*> Coins() {
    std::vector<engine::GameObject*> coins;
    for (engine::RectTransform* r : e.GetScene().FindAll<engine::RectTransform>())
      if (r->GetGameObject().Name() == "Coin") coins.push_back(&r->GetGameObject());
    return coins;
  }
  engine::Engine e;
};

TEST_F(CoinFlightTest, EachCoinReachesTheCounterAfterTheLabelsSecondOfFlightAndTicksOnce) {
  const Vec3 to = Ui().moneyTextAnchor->GetTransform().Position();
  const Vec3 source(-6, 0, 8);
  const Vec3 screen = engine::Camera::Main(e)->WorldToScreenPoint(source);
  std::vector<double> landings;
  std::vector<bool> atCounter;
  double t = 0.0;
  // The landing time and place are taken inside the callback, because landed coins are gone by the
  // end of the flight.
  Ui().onCoinLanded.AddListener([&] {
    landings.push_back(t);
    bool found = false;
    for (engine::GameObject* c : Coins()) {
      const Vec3 p = c->GetTransform().Position();
      // The target is rounded to whole pixels first: with the counter at 100.4, a coin at 100.3
      // matches 100 but one at 100.6 doesn't. One coin there is enough, whichever has just landed.
      found = found || (std::abs(p.x - std::round(to.x)) < 0.5f && std::abs(p.y - std::round(to.y)) < 0.5f);
    }
    atCounter.push_back(found);
  });
  Ui().ShowMoneyPickup(40, source);
  // Taken before the first step, while the coins still stand where they start. After the flight
  // only the size of this list is used, since its pointers may no longer be valid.
  const std::vector<engine::GameObject*> coins = Coins();
  ASSERT_GE(coins.size(), 3u) << "several coins per gain";
  const Vec3 first = coins[0]->GetTransform().Position();
  EXPECT_NEAR(first.x, screen.x, 1.0f) << "the first coin leaves from the source's screen point";
  EXPECT_NEAR(first.y, screen.y, 1.0f);

  for (int frame = 0; frame < 180; ++frame) {
    // Time moves before the step because the listener stamps t from inside it: a landing in the
    // first step is dated one frame, not zero.
    t += test::kFrame;
    e.Step(test::kFrame);
  }
  ASSERT_EQ(landings.size(), coins.size()) << "one tick per coin, each once";
  EXPECT_NEAR(landings[0], 1.0, 1.5 * test::kFrame) << "the first coin lands with the label's flight";
  // Strictly later: two coins landing in the same step would share one t and fail.
  for (size_t i = 1; i < landings.size(); ++i) {
    EXPECT_GT(landings[i], landings[i - 1]) << "one after another, not all at once";
    EXPECT_LT(landings[i], 1.0 + 0.5) << "a little apart";
  }
  for (size_t i = 0; i < atCounter.size(); ++i) EXPECT_TRUE(atCounter[i]) << "coin " << i << " lands on the counter";
  EXPECT_TRUE(Coins().empty()) << "landed coins go away";
}

}  // namespace
