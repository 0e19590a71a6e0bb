/*
 * Checks the engine's clock, which keeps scaled game time apart from real time, and its events,
 * which call listeners in the order they were added. The clock tests step an engine by known
 * deltas and read back the totals. The event tests record calls through capturing lambdas and
 * settle what happens when listeners are added, removed or raised again in the middle of a call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "support/SceneFixture.h"

namespace {

class TimeTest : public test::SceneFixture {};

TEST_F(TimeTest, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
  struct Case {
    float scale;
    double game;
  };
  for (Case c : {Case{1.0f, 1.0}, Case{0.5f, 0.5}, Case{0.0f, 0.0}, Case{2.0f, 2.0}}) {
    engine::Engine e(test::TestEngineOptions());
    e.GetTime().SetTimeScale(c.scale);
    for (int i = 0; i < 50; ++i) e.Step(0.02f);
    EXPECT_NEAR(e.GetTime().GameTime(), c.game, 1e-5) << "scale " << c.scale;
    EXPECT_NEAR(e.GetTime().RealTime(), 1.0, 1e-5);
    // Adding 0.5 before the cast rounds to the nearest step. Half a second owes 25 steps, and a
    // quotient just under 25 would otherwise be cut to 24.
    EXPECT_EQ(e.Stats().fixedSteps, static_cast<int64_t>(c.game / 0.02 + 0.5)) << "fixed steps follow game time";
  }
}

TEST_F(TimeTest, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
  struct Probe final : engine::Component {
    // -1 marks a callback that has not run, as no delta here is negative.
    float fixed = -1, frame = -1;
    void FixedUpdate() override { fixed = GetEngine().GetTime().DeltaTime(); }
    void Update() override { frame = GetEngine().GetTime().DeltaTime(); }
  };
  auto& p = Spawn().AddComponent<Probe>();
  // A frame of 0.05 s holds at least two fixed steps, so both fields get written.
  Step(2, 0.05f);
  EXPECT_FLOAT_EQ(p.fixed, 0.02f);
  EXPECT_FLOAT_EQ(p.frame, 0.05f);
}

TEST(EventTest, RemoveAllListenersDropsOnlyTheRunTimeOnes) {
  engine::Event e;
  std::vector<std::string> calls;
  e.AddPersistentListener([&] { calls.push_back("template"); });
  e.AddListener([&] { calls.push_back("runtime"); });
  e.RemoveAllListeners();
  e.AddListener([&] { calls.push_back("new"); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"template", "new"}));
}

TEST(EventTest, ListenersMayChangeTheListWhileItIsRaised) {
  engine::Event e;
  int first = 0, second = 0, added = 0;
  // Declared ahead of the first listener, which captures it by reference; its value is known only
  // once the second listener has been added.
  engine::ListenerId secondId = 0;
  e.AddListener([&] {
    ++first;
    e.RemoveListener(secondId);       // removed before its turn: not called
    e.AddListener([&] { ++added; });  // added during the call: called next time
  });
  secondId = e.AddListener([&] { ++second; });
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(added, 0);
  // The first listener adds yet another one during this call. That one also waits for the next
  // call, so added ends at 1 and not 2.
  e.Invoke();
  EXPECT_EQ(added, 1);
}

TEST(EventTest, ARaiseFromInsideAListenerCallsEveryoneAndTheOuterRaiseGoesOn) {
  engine::BasicEvent<int> e;
  std::vector<std::string> calls;
  e.AddListener([&](int depth) {
    calls.push_back("a" + std::to_string(depth));
    // The depth check stops the recursion after one level. The inner call runs a1 and b1 to the
    // end before the outer one reaches b0.
    if (depth == 0) e.Invoke(1);
  });
  e.AddListener([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
  e.Invoke(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
  calls.clear();
  engine::BasicEvent<int> copy = e;  // a copy carries the listeners
  // With 5 the depth check fails, so the copied lambda does not raise e, which it still captures
  // by reference.
  copy.Invoke(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"a5", "b5"}));
}

TEST(EventTest, CarriesArguments) {
  engine::BasicEvent<int, const std::string&> e;
  int sum = 0;
  e.AddListener([&](int v, const std::string& s) { sum += v + static_cast<int>(s.size()); });
  e.Invoke(3, "ab");
  EXPECT_EQ(sum, 5);
}

}  // namespace
