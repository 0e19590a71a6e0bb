#include <gtest/gtest.h>

#include <vector>

#include "Source/Feedback/CueLimiter.h"

namespace {

using Source::Feedback::CueLimiter;
using Source::Feedback::FeedbackCue;

// Joins: at most 8 plays a second, a streak while joins come within 0.25 s, +5 % pitch a join up to +40 %.
FeedbackCue JoinCue() {
  FeedbackCue c;
  c.maxPerSecond = 8.0f;
  c.streakSeconds = 0.25f;
  c.streakPitchStep = 0.05f;
  c.streakPitchMax = 1.4f;
  return c;
}

TEST(CueLimiterTest, FiftyJoinsInOneSecondPlayAtMostTheLimitWithARisingCappedPitch) {
  CueLimiter limiter;
  const FeedbackCue cue = JoinCue();
  std::vector<float> pitches;
  for (int i = 0; i < 50; ++i) {
    const CueLimiter::Decision d = limiter.Next(cue, i * 0.02);  // one join a fixed step: 50 in a second
    if (d.play) pitches.push_back(d.pitchFactor);
  }
  // Plays at 0, 0.14 (1/8 s rounded up to a step), 0.28, ... 0.98: eight of them.
  ASSERT_EQ(pitches.size(), 8u);
  EXPECT_FLOAT_EQ(pitches[0], 1.0f) << "the first join of a streak plays at the cue's own pitch";
  EXPECT_FLOAT_EQ(pitches[1], 1.35f) << "the 8th join of the streak (7 steps of 5 %)";
  for (size_t i = 2; i < pitches.size(); ++i) EXPECT_FLOAT_EQ(pitches[i], 1.4f) << "capped at +40 %";
}

TEST(CueLimiterTest, TheStreakAndTheLimitFollowTheGapsBetweenEvents) {
  struct Event {
    double at;
    bool plays;
    float pitch;
  };
  const Event events[] = {
      {0.00, true, 1.00f},   // first ever
      {0.10, false, 1.05f},  // 0.1 s after a play: under the 1/8 s limit, but the streak goes on
      {0.20, true, 1.10f},   // 0.2 s after the last play
      {0.70, true, 1.00f},   // 0.5 s gap: a new streak
      {0.80, false, 1.05f},
      {0.825, true, 1.10f},  // exactly 1/8 s after the last play
  };
  CueLimiter limiter;
  const FeedbackCue cue = JoinCue();
  for (const Event& e : events) {
    const CueLimiter::Decision d = limiter.Next(cue, e.at);
    EXPECT_EQ(d.play, e.plays) << "at " << e.at;
    EXPECT_FLOAT_EQ(d.pitchFactor, e.pitch) << "at " << e.at;
  }
}

TEST(CueLimiterTest, ACueWithoutLimitOrStreakPlaysEveryEventAtItsOwnPitch) {
  CueLimiter limiter;
  const FeedbackCue plain;
  for (int i = 0; i < 5; ++i) {
    const CueLimiter::Decision d = limiter.Next(plain, 1.0);  // five in the same instant
    EXPECT_TRUE(d.play);
    EXPECT_FLOAT_EQ(d.pitchFactor, 1.0f);
  }
}

TEST(CueLimiterTest, AResetStartsANewStreakAndForgetsTheLastPlay) {
  CueLimiter limiter;
  const FeedbackCue cue = JoinCue();
  (void)limiter.Next(cue, 0.0);
  (void)limiter.Next(cue, 0.2);
  limiter.Reset();
  const CueLimiter::Decision d = limiter.Next(cue, 0.21);
  EXPECT_TRUE(d.play);
  EXPECT_FLOAT_EQ(d.pitchFactor, 1.0f);
}

}  // namespace
