/*
 * Plays tweens and sequences on a running test engine and checks the values, callbacks and active
 * counts they leave behind. Tests create tweens on the engine's TweenManager, move time on with
 * Advance in seconds or Step in frames, and then read the animated value. Float tweens write
 * through a pointer to a local of the test, so no update may run after that local is gone. Timing
 * checks allow for whole frames, while end values are mostly compared exactly, since a finished
 * tween should land on its target. The colour tests at the end use the same fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TransformTweens.h"
#include "support/SceneFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Vec3;

class TweenTest : public test::SceneFixture {
 protected:
  engine::TweenManager& Tweens() { return engine.Tweens(); }
  /// A float tween of `value` owned by a scene object.
  engine::Tween FloatTo(float& value, float end, float duration) {
    // Spawned on first use and shared by the later float tweens of the same test, since a tween
    // needs a scene object as its owner.
    if (!_owner) _owner = &Spawn("owner");
    // The lambdas copy this address, so they stay usable after the function returns; the float
    // itself must outlive the tween's last update.
    float* v = &value;
    return Tweens().To<float>(
        *_owner, [v] { return *v; }, [v](float x) { *v = x; }, end, duration);
  }
  engine::GameObject* _owner = nullptr;
};

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
  float v = 0.0f;
  FloatTo(v, 1.0f, 1.0f);
  Advance(0.5);
  EXPECT_NEAR(v, 0.75f, 1e-3f) << "1 - (1 - t)^2 at t = 0.5";
  EXPECT_NEAR(engine::EvaluateEase(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
}

TEST_F(TweenTest, EasesStartAtZeroAndEndAtOne) {
  // Walks the enum by number, which relies on its values running from 0 to InOutBounce without
  // gaps.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_FLOAT_EQ(engine::EvaluateEase(static_cast<Ease>(e), 0.0f), 0.0f) << e;
    EXPECT_FLOAT_EQ(engine::EvaluateEase(static_cast<Ease>(e), 1.0f), 1.0f) << e;
  }
  EXPECT_LT(engine::EvaluateEase(Ease::InCubic, 0.5f), 0.5f);
  EXPECT_GT(engine::EvaluateEase(Ease::OutBack, 0.8f), 1.0f) << "out-back overshoots";
}

TEST_F(TweenTest, AYoyoLoopReturnsWhereItStarted) {
  auto& o = Spawn("pulse");
  int completions = 0;
  // The way out and the way back count as two loops, so the tween takes 0.3 s in all and completes
  // once, not at the turn.
  DOScale(Tweens(), o.GetTransform(), 1.3f, 0.15f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
  Step(9, 1.0f / 60.0f);  // 0.15 s: at the turning point
  EXPECT_NEAR(o.GetTransform().LocalScale().x, 1.3f, 1e-4f);
  // 0.2 s for a way back of 0.15 s: the surplus must neither overshoot the start nor begin another
  // loop.
  Step(12, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 1.0f) << "two back-and-forth loops end at the start";
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ALoopCountOfZeroPlaysOnceAndEndsAtTheEndValue) {
  // Yoyo is the telling case: taking 0 as an even number of loops would end at the start scale of
  // 1 instead of 2.
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
    auto& o = Spawn("once");
    DOScale(Tweens(), o.GetTransform(), 2.0f, 0.1f).SetLoops(0, type);
    Advance(0.2);
    EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 2.0f) << static_cast<int>(type);
  }
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillWithOrWithoutCompleting) {
  struct Case {
    bool complete;
    float expected;
    int completions;
  };
  // The -1 is never compared: without completing, the value must stay where it stood just before
  // the kill.
  for (Case c : {Case{false, -1.0f, 0}, Case{true, 10.0f, 1}}) {
    float v = 0.0f;
    int completions = 0;
    engine::Tween t = FloatTo(v, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Advance(0.25);
    float before = v;
    t.Kill(c.complete);
    // Runs past the tween's natural end, so a killed tween that kept playing would change the
    // value or call OnComplete.
    Advance(1.0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(v, c.complete ? c.expected : before) << "complete " << c.complete;
    EXPECT_EQ(completions, c.completions);
  }
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheTweenStartsAfterItsDelay) {
  float v = 0.0f;
  FloatTo(v, 1.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  Advance(0.25);
  v = 0.5f;  // changed while the tween waits
  // At 0.75 s the delay of 0.5 s is over and half of the tween has played: 0.5 + 0.5 * 0.5 = 0.75.
  // A start value taken at creation would give 0.5 instead.
  Advance(0.5);
  EXPECT_NEAR(v, 0.75f, 0.02f) << "half way from 0.5 to 1";
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZero) {
  float scaled = 0.0f, real = 0.0f;
  FloatTo(scaled, 1.0f, 0.5f);
  FloatTo(real, 1.0f, 0.5f).SetUpdate(true);
  // At scale 0 the scaled tween gets no time at all, so it stays at exactly 0, while
  // SetUpdate(true) follows real time and finishes.
  engine.GetTime().SetTimeScale(0.0f);
  Advance(1.0);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(real, 1.0f);
}

TEST_F(TweenTest, SequencesPlaceItemsByAppendJoinAndInsert) {
  float a = 0, b = 0, c = 0;
  std::vector<std::string> calls;
  engine::Sequence s = Tweens().CreateSequence();
  s.Append(FloatTo(a, 1.0f, 0.5f).SetEase(Ease::Linear));  // 0.0 .. 0.5
  s.Join(FloatTo(b, 1.0f, 0.25f).SetEase(Ease::Linear));   // 0.0 .. 0.25
  s.Append(FloatTo(c, 1.0f, 0.5f).SetEase(Ease::Linear));  // 0.5 .. 1.0
  // Placed by absolute time inside the second half of a's tween; it doesn't move the sequence's
  // end, so AppendCallback below still lands at 1.0.
  s.InsertCallback(0.3f, [&] { calls.push_back("insert 0.3"); });
  s.JoinCallback([&] { calls.push_back("join 0.3"); });  // joins the last placed item
  s.AppendCallback([&] { calls.push_back("end"); });     // at 1.0
  s.OnComplete([&] { calls.push_back("complete"); });
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Advance(0.25);
  EXPECT_NEAR(a, 0.5f, 0.02f);
  EXPECT_NEAR(b, 1.0f, 1e-6f);
  EXPECT_EQ(c, 0.0f);
  EXPECT_TRUE(calls.empty());
  // This advance crosses 0.3, where both callbacks are due; they fire once each, in the order they
  // were added.
  Advance(0.25);
  EXPECT_EQ(calls, (std::vector<std::string>{"insert 0.3", "join 0.3"}));
  Advance(0.5);
  EXPECT_NEAR(c, 1.0f, 1e-6f);
  // The callback at the very end fires before the sequence reports its own completion.
  EXPECT_EQ(calls, (std::vector<std::string>{"insert 0.3", "join 0.3", "end", "complete"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, ACallbackAtTimeZeroFiresInTheFirstUpdate) {
  float w = 0.0f;
  bool called = false;
  engine::Sequence s = Tweens().CreateSequence();
  s.Append(FloatTo(w, 0.95f, 0.75f));
  // Joins the start of the tween just appended, at time 0. Firing only what lies strictly after
  // the previous position would miss it, as that is 0 too.
  s.JoinCallback([&] { called = true; });
  Step(1);
  EXPECT_TRUE(called);
  EXPECT_GT(w, 0.0f);
  EXPECT_LT(w, 0.95f);
}

TEST_F(TweenTest, AChildCallbackMayKillItsSequence) {
  auto& cart = Spawn("cart");
  int rides = 0;
  engine::Sequence s = Tweens().CreateSequence();
  // The kill comes from inside the sequence's own update, so that update must cope with its
  // sequence ending under it. The move has already written its end value by then.
  s.Append(DOMove(Tweens(), cart.GetTransform(), Vec3(10, 0, 0), 2.0f).SetEase(Ease::InCubic).OnComplete([&] {
    s.Kill();
    ++rides;
  }));
  Advance(2.1);
  EXPECT_EQ(rides, 1);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FLOAT_EQ(cart.GetTransform().Position().x, 10.0f);
}

TEST_F(TweenTest, KillByTagTouchesOnlyThatTag) {
  float x = 0, y = 0, z = 0;
  // Only the addresses serve as tags; the equal values show that the contents are not compared.
  int tagA = 0, tagB = 0;
  FloatTo(x, 1.0f, 1.0f).SetId(&tagA);
  FloatTo(y, 1.0f, 1.0f).SetId(&tagA);
  FloatTo(z, 1.0f, 1.0f).SetId(&tagB);
  EXPECT_TRUE(Tweens().IsTweening(&tagA));
  EXPECT_EQ(Tweens().Kill(&tagA, true), 2);
  EXPECT_FALSE(Tweens().IsTweening(&tagA));
  EXPECT_EQ(x, 1.0f) << "completed on kill";
  Advance(0.5);
  EXPECT_GT(z, 0.0f);
  EXPECT_LT(z, 1.0f);
  EXPECT_TRUE(Tweens().IsTweening(&tagB));
}

TEST_F(TweenTest, ATweenStopsWhenItsObjectIsDestroyed) {
  auto& o = Spawn("o");
  engine::Tween t = DOScale(Tweens(), o.GetTransform(), 2.0f, 1.0f);
  Advance(0.2);
  // The tween still has most of its time to run. It has to end with its object, or it would go on
  // writing to a destroyed transform.
  Scene().Destroy(o);
  Advance(0.2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, SnappedMovesLandOnWholeUnits) {
  auto& label = Spawn("label");
  std::vector<float> xs;
  // The last argument turns snapping on. Positions are gathered in every update, because rounding
  // only the final one would pass a check of the end value.
  DOMove(Tweens(), label.GetTransform(), Vec3(100.0f, 0, 0), 1.0f, true).OnUpdate([&] {
    xs.push_back(label.GetTransform().Position().x);
  });
  Advance(1.0);
  ASSERT_FALSE(xs.empty());
  for (float x : xs) EXPECT_EQ(x, std::round(x));
  EXPECT_EQ(xs.back(), 100.0f);
}

TEST_F(TweenTest, EndlessLoopsCompleteAtTheEndOfTheirCurrentLoop) {
  auto& o = Spawn("o");
  engine::Tween t =
      DOLocalMoveZ(Tweens(), o.GetTransform(), 1.0f, 0.6f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  // 3 s is five legs of 0.6 s, right at a turn. Rounding decides which leg is the current one when
  // it is killed, so either end is accepted below.
  Advance(3.0);
  EXPECT_TRUE(t.IsActive());
  t.Kill(true);
  EXPECT_FALSE(t.IsActive());
  float z = o.GetTransform().LocalPosition().z;
  EXPECT_TRUE(z == 0.0f || z == 1.0f) << z;
}

}  // namespace

#include "engine/tween/ColorTweens.h"
#include "engine/ui/Graphic.h"

namespace {

TEST_F(TweenTest, FadesChangeOnlyTheAlphaAndColourTweensTheWholeColour) {
  auto& text = Spawn("text").AddComponent<engine::Text>();
  text.color = engine::Color(0.2f, 0.4f, 0.6f, 0.0f);
  engine::DOFade(Tweens(), text, text.color, 0.92f, 0.5f);
  Advance(0.5);
  EXPECT_EQ(text.color, engine::Color(0.2f, 0.4f, 0.6f, 0.92f));
  engine::DOColor(Tweens(), text, text.color, engine::Color(1, 0, 0, 1), 0.075f).SetLoops(2, LoopType::Yoyo);
  // One frame as long as a whole leg reaches the peak exactly, and the next one returns to the
  // start.
  Step(1, 0.075f);
  EXPECT_EQ(text.color, engine::Color(1, 0, 0, 1));
  Step(1, 0.075f);
  EXPECT_EQ(text.color, engine::Color(0.2f, 0.4f, 0.6f, 0.92f)) << "flashes and comes back";
}

}  // namespace
