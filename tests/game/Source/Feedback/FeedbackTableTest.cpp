/*
 * Loads feedback tables from JSON through the asset database and checks what comes out. The first
 * two tests write a small table into a temporary directory: one looks up cues by event and music
 * by level, the other feeds in broken rows and expects an error that names the offending field.
 * The last test loads the game's own table instead, so it fails when the content is incomplete
 * even though the loading rules still hold.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Source/Feedback/FeedbackTable.h"
#include "engine/assets/AssetDatabase.h"
#include "support/TempDir.h"

namespace {

using Source::Feedback::EFeedbackEvent;
using Source::Feedback::FeedbackTable;

class FeedbackTableTest : public ::testing::Test {
 protected:
  // Wraps the given fields object in the asset envelope and loads it. The database lives only for
  // this call; the returned shared_ptr keeps the table alive after it.
  engine::Result<std::shared_ptr<FeedbackTable>> LoadFields(const std::string& fields) {
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and closed before the database reads it. Opening truncates, so a test can call this
    // repeatedly on the same file name.
    std::ofstream(dir / "feedback.json") << R"({"type": "FeedbackTable", "fields": )" << fields << "}";
    engine::AssetDatabase db(dir.Path());
    return db.LoadAsset<FeedbackTable>("feedback.json");
  }
  test::TempDir dir;
};

TEST_F(FeedbackTableTest, RowsAndMusicLoadAndAreFoundByEventAndLevel) {
  auto r = LoadFields(R"({
    "cues": [{"event": "WORKER_JOINED", "sound": "join", "volume": 0.4, "pitchMin": 0.9, "pitchMax": 1.1,
              "maxPerSecond": 8, "streakSeconds": 0.3, "streakPitchStep": 0.05, "streakPitchMax": 1.5},
             {"event": "WIN", "sound": "win", "hapticMilliseconds": 120, "hapticStrength": 0.8}],
    "townMusic": [{"sound": "town_a", "volume": 0.3}, {"sound": "town_b", "volume": 0.25}],
    "musicFadeSeconds": 2})");
  ASSERT_TRUE(r.Ok()) << r.Error().ToString();
  // Refers into the table owned by r, which must stay in scope for the lookups below.
  const FeedbackTable& t = *r.Value();
  const auto* join = t.Find(EFeedbackEvent::WORKER_JOINED);
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->sound, "join");
  EXPECT_FLOAT_EQ(join->volume, 0.4f);
  EXPECT_FLOAT_EQ(join->maxPerSecond, 8.0f);
  EXPECT_FLOAT_EQ(join->streakPitchMax, 1.5f);
  const auto* win = t.Find(EFeedbackEvent::WIN);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->hapticMilliseconds, 120);
  EXPECT_FLOAT_EQ(win->volume, 1.0f) << "an unset volume plays at full";
  EXPECT_EQ(t.Find(EFeedbackEvent::BUTTON_TAP), nullptr) << "an event without a row is silent";
  EXPECT_EQ(t.MusicFor(0)->sound, "town_a");
  EXPECT_EQ(t.MusicFor(1)->sound, "town_b");
  // Levels count from 0, so with two entries level 7 falls back to index 1.
  EXPECT_EQ(t.MusicFor(7)->sound, "town_b") << "a level past the list plays the last town's music";
  EXPECT_FLOAT_EQ(t.musicFadeSeconds, 2.0f);
}

TEST_F(FeedbackTableTest, ABadRowIsNamedInTheError) {
  struct Case {
    std::string fields;
    // Text the error must contain. Entries that give only a path leave the wording of the reason
    // open.
    std::string error;
  };
  // Each entry breaks one rule. Two depend on other values: pitchMax 1.1 lies within [0.25, 4] but
  // under its own row's pitchMin of 1.2, and a repeated event is reported at the second row,
  // cues[1], pointing back to cues[0].
  const Case cases[] = {
      {R"({"cues": [{"event": "JUMP", "sound": "a"}]})", "$.fields.cues[0].event"},
      {R"({"cues": [{"event": "WIN", "sound": ""}]})",
       "$.fields.cues[0].sound: expected the name of a sound recipe (letters, digits, _ and -), found \"\""},
      {R"({"cues": [{"event": "WIN", "sound": "../../etc/passwd"}]})", "$.fields.cues[0].sound"},
      {R"({"cues": [{"event": "WIN", "sound": "a", "volume": 1.5}]})",
       "$.fields.cues[0].volume: expected a volume in [0, 1], found 1.5"},
      {R"({"cues": [{"event": "WIN", "sound": "a", "pitchMin": 0}]})",
       "$.fields.cues[0].pitchMin: expected a pitch in [0.25, 4], found 0"},
      {R"({"cues": [{"event": "WIN", "sound": "a", "pitchMin": 1.2, "pitchMax": 1.1}]})",
       "$.fields.cues[0].pitchMax: expected a pitch in [pitchMin 1.2, 4], found 1.1"},
      {R"({"cues": [{"event": "WIN", "sound": "a", "hapticMilliseconds": -5}]})",
       "$.fields.cues[0].hapticMilliseconds: expected 0 to 1000 milliseconds, found -5"},
      {R"({"cues": [{"event": "WIN", "sound": "a", "hapticStrength": 2}]})",
       "$.fields.cues[0].hapticStrength: expected a strength in [0, 1], found 2"},
      {R"({"cues": [{"event": "WIN", "sound": "a", "maxPerSecond": -1}]})", "$.fields.cues[0].maxPerSecond"},
      {R"({"cues": [{"event": "WIN", "sound": "a", "streakPitchMax": 0.5}]})", "$.fields.cues[0].streakPitchMax"},
      {R"({"cues": [{"event": "WIN", "sound": "a"}, {"event": "WIN", "sound": "b"}]})",
       "$.fields.cues[1].event: WIN already has a row, cues[0]"},
      {R"({"cues": [{"event": "WIN", "sound": "a", "volume": "loud"}]})", "$.fields.cues[0].volume"},
      {R"({"townMusic": [{"sound": "t", "volume": -0.1}]})",
       "$.fields.townMusic[0].volume: expected a volume in [0, 1], found -0.1"},
      {R"({"musicFadeSeconds": 60})", "$.fields.musicFadeSeconds: expected 0 to 10 seconds, found 60"},
  };
  for (const Case& c : cases) {
    auto r = LoadFields(c.fields);
    // Stops the test here, because the lines below read the error, which a successful load does
    // not have.
    ASSERT_FALSE(r.Ok()) << c.fields;
    EXPECT_EQ(r.Error().file, "feedback.json") << c.fields;
    EXPECT_NE(r.Error().ToString().find(c.error), std::string::npos) << c.fields << "\n got: " << r.Error().ToString();
  }
}

TEST_F(FeedbackTableTest, TheShippedTableLoadsWithARowForEveryEventAndMusicForEveryTown) {
  engine::AssetDatabase shipped(TRADESFOLK_ASSETS);
  auto r = shipped.LoadAsset<FeedbackTable>(FeedbackTable::kDefaultPath);
  ASSERT_TRUE(r.Ok()) << r.Error().ToString();
  // The cast relies on the events being numbered from 0 without gaps up to the count.
  for (int e = 0; e < Source::Feedback::kFeedbackEventCount; ++e) {
    EXPECT_NE(r.Value()->Find(static_cast<EFeedbackEvent>(e)), nullptr) << engine::EnumName(static_cast<EFeedbackEvent>(e));
  }
  // The size is checked directly because MusicFor repeats the last entry for levels past the list,
  // so a lookup would not reveal a missing town.
  EXPECT_EQ(r.Value()->townMusic.size(), 8u) << "one loop for each of the eight towns";
  // The thumb feels the trade pick, a finished stage and the win.
  for (EFeedbackEvent felt : {EFeedbackEvent::TRADE_PICKED, EFeedbackEvent::STAGE_FINISHED, EFeedbackEvent::WIN}) {
    EXPECT_GT(r.Value()->Find(felt)->hapticMilliseconds, 0) << engine::EnumName(felt);
  }
}

}  // namespace
