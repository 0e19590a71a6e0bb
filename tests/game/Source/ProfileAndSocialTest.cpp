/*
 * Checks the player's profile over in-memory stores, and the component that brings up the social
 * SDK. LoadProfile fills in and stores missing values and reports money and level; SetMoney
 * writes, flushes and reports at once. SocialInit starts the SDK when it is added, activates the
 * app once the start has completed, and lets the SDK pause the game's time.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "SocialInit.h"
#include "support/LogCapture.h"

namespace {

class ProfileTest : public test::SceneFixture {};

TEST_F(ProfileTest, SetMoneyReportsAndFlushesEvenWhenTheValueIsUnchanged) {
  engine::MemoryPreferenceStore store;
  engine::MemoryAnalytics analytics;
  auto profile = Source::PlayerProfile::LoadProfile(store, analytics);
  // Loading has already flushed and sent events, so the count is noted and the events are cleared
  // to leave just what SetMoney does.
  int flushes = store.FlushCount();
  analytics.Clear();
  // 250 is the balance a fresh profile already has, which makes this the unchanged case.
  profile.SetMoney(250);
  EXPECT_EQ(store.FlushCount(), flushes + 1);
  ASSERT_EQ(analytics.Events().size(), 1u);
  EXPECT_EQ(test::Describe(analytics.Events()[0]), "Money balance changed.=250");
  EXPECT_EQ(store.GetInt("PLAYER_MONEY"), 250);
}

TEST_F(ProfileTest, LoadingAFreshProfileStoresItsFourDefaultsInOneFlush) {
  engine::MemoryPreferenceStore store;
  engine::MemoryAnalytics analytics;
  auto profile = Source::PlayerProfile::LoadProfile(store, analytics);
  EXPECT_EQ(store.FlushCount(), 1) << "one write of the profile, not one a key";
  EXPECT_EQ(store.GetInt("PLAYER_MONEY"), 250);
  EXPECT_EQ(store.GetString("PLAYER_NICKNAME"), "Player1");
  EXPECT_EQ(store.GetInt("GAME_LEVEL"), 0);
  EXPECT_EQ(store.GetInt("COUNTRY_ID"), 1);
  ASSERT_EQ(analytics.Events().size(), 2u) << "money and level are reported, as when they change";
  EXPECT_EQ(test::Describe(analytics.Events()[0]), "Money balance changed.=250");
  EXPECT_EQ(test::Describe(analytics.Events()[1]), "Game level changed.=0");
}

TEST_F(ProfileTest, StoredValuesWinOverTheDefaults) {
  engine::MemoryPreferenceStore store;
  store.SetInt("PLAYER_MONEY", 7);
  store.SetString("PLAYER_NICKNAME", "Ada");
  store.SetInt("GAME_LEVEL", 2);
  store.SetInt("COUNTRY_ID", 44);
  engine::MemoryAnalytics analytics;
  auto profile = Source::PlayerProfile::LoadProfile(store, analytics);
  EXPECT_EQ(profile.Money(), 7);
  EXPECT_EQ(profile.Nickname(), "Ada");
  EXPECT_EQ(profile.GameLevel(), 2);
  EXPECT_EQ(profile.CountryID(), 44);
  // Built over the same store holding 7, yet it reports 50: the constructor does not read stored
  // values, LoadProfile does.
  Source::PlayerProfile unused(store, analytics);
  EXPECT_EQ(unused.Money(), 50) << "the plain constructor's money";
}

class SocialTest : public test::SceneFixture {
 protected:
  // The cast is unchecked, so it relies on the fixture's engine using the local SDK.
  engine::LocalSocialSdk& Sdk() { return static_cast<engine::LocalSocialSdk&>(engine.Social()); }
};

TEST_F(SocialTest, StartsTheSdkThenActivatesTheApp) {
  Spawn().AddComponent<SocialInit>();
  EXPECT_EQ(Sdk().InitCalls(), 1);
  // The start has been requested but completes in the next frame; until then the app must not be
  // activated.
  EXPECT_EQ(Sdk().Activations(), 0);
  Step();
  EXPECT_TRUE(Sdk().IsInitialized());
  EXPECT_EQ(Sdk().Activations(), 1);
  Spawn().AddComponent<SocialInit>();  // already initialised: activation only
  EXPECT_EQ(Sdk().InitCalls(), 1);
  EXPECT_EQ(Sdk().Activations(), 2);
}

TEST_F(SocialTest, AFailedStartIsLoggedAsAWarningOnly) {
  test::LogCapture log;
  // Has to be set before the component is added, as adding it makes the start call.
  Sdk().SetInitFails(true);
  Spawn().AddComponent<SocialInit>();
  Step();
  EXPECT_EQ(Sdk().Activations(), 0);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "social SDK failed to initialise"));
}

TEST_F(SocialTest, TheGameStandsStillWhileTheSdkHidesIt) {
  Spawn().AddComponent<SocialInit>();
  // Lets the start finish before the SDK hides the game.
  Step();
  Sdk().SimulateGameShown(false);
  EXPECT_EQ(engine.GetTime().TimeScale(), 0.0f);
  // Ten frames pass while hidden, and the time scale must still return to 1 afterwards.
  Step(10);
  Sdk().SimulateGameShown(true);
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
}

}  // namespace
