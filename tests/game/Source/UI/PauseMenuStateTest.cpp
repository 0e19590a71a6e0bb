/*
 * Drives the pause menu's state machine through a table of cases, without an engine or a scene.
 * Each case gets a fresh PauseMenuState, replays the presses that lead to the screen under test,
 * then applies one more press. That last press is judged by the effect it returns, the screen it
 * leaves and whether the game counts as paused. Presses a screen must ignore are cases too: they
 * keep the screen and return NONE.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Source/UI/PauseMenuState.h"

namespace {

using Source::UI::PauseEffect;
using Source::UI::PauseInput;
using Source::UI::PauseMenuState;
using Source::UI::PauseScreen;
using I = PauseInput;
using S = PauseScreen;
using E = PauseEffect;

struct Case {
  const char* name;
  // Empty means the press under test comes first, on a new state, which must start as PLAYING.
  std::vector<PauseInput> path;  // presses that lead to the screen under test
  PauseInput input;
  PauseScreen expected;
  PauseEffect effect;
};

// Every screen opened, closed and backed out of, and the presses each one must ignore.
const Case kCases[] = {
    {"pausing opens the menu", {}, I::PAUSE, S::MENU, E::NONE},
    {"a won replay opens the map", {}, I::SHOW_MAP, S::MAP, E::NONE},
    {"back while playing does nothing", {}, I::BACK, S::PLAYING, E::NONE},
    {"yes while playing restarts nothing", {}, I::YES, S::PLAYING, E::NONE},
    {"continue closes the menu", {I::PAUSE}, I::CONTINUE, S::PLAYING, E::NONE},
    {"back closes the menu", {I::PAUSE}, I::BACK, S::PLAYING, E::NONE},
    {"focus lost again keeps the menu", {I::PAUSE}, I::PAUSE, S::MENU, E::NONE},
    {"restart asks first", {I::PAUSE}, I::RESTART, S::CONFIRM_RESTART, E::NONE},
    {"no goes back to the menu", {I::PAUSE, I::RESTART}, I::NO, S::MENU, E::NONE},
    {"back from the question is no", {I::PAUSE, I::RESTART}, I::BACK, S::MENU, E::NONE},
    {"yes restarts and plays", {I::PAUSE, I::RESTART}, I::YES, S::PLAYING, E::RESTART_TOWN},
    {"no then yes restarts once asked again", {I::PAUSE, I::RESTART, I::NO, I::RESTART}, I::YES, S::PLAYING,
     E::RESTART_TOWN},
    {"the question ignores a pause", {I::PAUSE, I::RESTART}, I::PAUSE, S::CONFIRM_RESTART, E::NONE},
    {"settings open from the menu", {I::PAUSE}, I::SETTINGS, S::SETTINGS, E::NONE},
    {"back from settings", {I::PAUSE, I::SETTINGS}, I::BACK, S::MENU, E::NONE},
    {"settings ignore continue", {I::PAUSE, I::SETTINGS}, I::CONTINUE, S::SETTINGS, E::NONE},
    {"the map opens from the menu", {I::PAUSE}, I::MAP, S::MAP, E::NONE},
    {"back from the map", {I::PAUSE, I::MAP}, I::BACK, S::MENU, E::NONE},
    {"a town picked on the map is played", {I::PAUSE, I::MAP}, I::REPLAY, S::PLAYING, E::REPLAY_TOWN},
    {"the map after a replay goes back to the menu", {I::SHOW_MAP}, I::BACK, S::MENU, E::NONE},
    {"the map ignores yes", {I::PAUSE, I::MAP}, I::YES, S::MAP, E::NONE},
    {"replay is only on the map", {I::PAUSE}, I::REPLAY, S::MENU, E::NONE},
};

TEST(PauseMenuStateTest, EachScreenOpensClosesAndGoesBackAsAPlayerExpects) {
  for (const Case& c : kCases) {
    // All cases share the same checks below, so the trace tells which one failed.
    SCOPED_TRACE(c.name);
    PauseMenuState state;
    // The way there must be free of effects: a path with a confirmed restart or a picked town in
    // it would fail here.
    for (PauseInput step : c.path) EXPECT_EQ(state.Apply(step), E::NONE);
    EXPECT_EQ(state.Apply(c.input), c.effect);
    EXPECT_EQ(state.Screen(), c.expected);
    // Derived from the expected screen, so the table needs no column for it: MAP must be paused,
    // PLAYING must not.
    EXPECT_EQ(state.Paused(), c.expected != S::PLAYING) << "the game stands still on every screen of the menu";
  }
}

}  // namespace
