#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Source/Feedback/GameFeedback.h"
#include "Source/PlayerSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Haptics.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Source::Feedback::EFeedbackEvent;
using Source::Feedback::GameFeedback;

/// Remembers every pulse that reached the device.
class RecordingHaptics final : public engine::Haptics {
 public:
  struct Pulse {
    int milliseconds;
    float strength;
  };
  std::shared_ptr<std::vector<Pulse>> pulses = std::make_shared<std::vector<Pulse>>();

 protected:
  void Rumble(int milliseconds, float strength) override { pulses->push_back({milliseconds, strength}); }
};

class GameFeedbackTest : public ::testing::Test {
 protected:
  GameFeedbackTest() : engine(Options()) {
    auto recording = std::make_unique<RecordingHaptics>();
    pulses = recording->pulses;
    engine.SetHaptics(std::move(recording));
  }
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.assetsRoot = TRADESFOLK_ASSETS;
    o.seed = 7;
    return o;
  }
  int Plays(const test::LogCapture& log, const std::string& event) const {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.text.rfind("Feedback: " + event + " at audio frame", 0) == 0;
    return n;
  }

  /// The music loops started so far, in order.
  static std::vector<std::string> MusicStarts(const test::LogCapture& log) {
    std::vector<std::string> names;
    const std::string prefix = "Feedback: music ";
    for (const auto& line : log.Lines()) {
      if (line.text.rfind(prefix, 0) == 0) names.push_back(line.text.substr(prefix.size(), line.text.find(' ', prefix.size()) - prefix.size()));
    }
    return names;
  }
  /// Steps frames until `starts` music loops have started (or a long while); returns the frames run.
  int StepUntilMusic(const test::LogCapture& log, size_t starts = 1) {
    int frames = 0;
    while (MusicStarts(log).size() < starts && frames < 2000) {
      engine.Step(0.02f);
      ++frames;
    }
    EXPECT_EQ(MusicStarts(log).size(), starts) << "the music started after " << frames << " frames";
    return frames;
  }

  engine::Engine engine;
  std::shared_ptr<std::vector<RecordingHaptics::Pulse>> pulses;
};

TEST_F(GameFeedbackTest, TheThumbFeelsATradePickAFinishedStageAndTheWinButNotAJoin) {
  ASSERT_EQ(GameFeedback::Of(engine).Start(engine), "");
  GameFeedback& feedback = GameFeedback::Of(engine);
  for (EFeedbackEvent e : {EFeedbackEvent::TRADE_PICKED, EFeedbackEvent::STAGE_FINISHED, EFeedbackEvent::WIN,
                           EFeedbackEvent::WORKER_JOINED, EFeedbackEvent::BUTTON_TAP}) {
    feedback.Play(e);
  }
  ASSERT_EQ(pulses->size(), 3u);
  for (const auto& p : *pulses) {
    EXPECT_GT(p.milliseconds, 0);
    EXPECT_LE(p.milliseconds, 200) << "a tap, not a buzz";
  }
}

TEST_F(GameFeedbackTest, VibrationOffInTheSettingsIsFeltNowhere) {
  engine.Preferences().SetInt(Source::PlayerSettings::HAPTICS_ON_KEY, 0);
  ASSERT_EQ(GameFeedback::Of(engine).Start(engine), "");
  GameFeedback::Of(engine).Play(EFeedbackEvent::WIN);
  EXPECT_TRUE(pulses->empty());
  GameFeedback::Of(engine).Settings().SetHapticsOn(true);
  GameFeedback::Of(engine).Play(EFeedbackEvent::TRADE_PICKED);
  EXPECT_EQ(pulses->size(), 1u);
}

TEST_F(GameFeedbackTest, FiftyJoinsInASecondAreAHandfulOfSounds) {
  ASSERT_EQ(GameFeedback::Of(engine).Start(engine), "");
  test::LogCapture log;
  for (int i = 0; i < 50; ++i) {
    GameFeedback::Of(engine).Play(EFeedbackEvent::WORKER_JOINED);
    engine.Step(0.02f);
  }
  const int plays = Plays(log, "WORKER_JOINED");
  EXPECT_GE(plays, 2);
  EXPECT_LE(plays, 8) << "the shipped table allows 8 a second";
}

TEST_F(GameFeedbackTest, AButtonClickAnywhereIsATap) {
  ASSERT_EQ(GameFeedback::Of(engine).Start(engine), "");
  test::LogCapture log;
  engine.ButtonClicked().Invoke();
  EXPECT_EQ(Plays(log, "BUTTON_TAP"), 1);
}

// Synthesis waits for the first frame to be drawn: the cues' sounds are made from the second frame
// on, and a cue played before that is made when it is played. The town's music is made over the
// following frames too, silent until the whole loop is there.
TEST_F(GameFeedbackTest, SoundsAndMusicAreMadeAfterTheFirstFrame) {
  ASSERT_EQ(GameFeedback::Of(engine).Start(engine), "");
  GameFeedback& feedback = GameFeedback::Of(engine);
  engine::AudioSystem& audio = engine.Audio();
  EXPECT_EQ(audio.FindSound("win"), 0u);
  EXPECT_EQ(audio.FindSound("button_tap"), 0u);
  test::LogCapture log;
  feedback.Play(EFeedbackEvent::BUTTON_TAP);
  EXPECT_NE(audio.FindSound("button_tap"), 0u) << "made when first played";
  feedback.StartTownMusic(0);
  engine.Step(0.02f);
  EXPECT_EQ(audio.FindSound("win"), 0u) << "not in the first frame";
  EXPECT_FALSE(log.HasContaining(engine::LogLevel::Info, "Feedback: music"));
  engine.Step(0.02f);
  EXPECT_EQ(audio.FindSound("music_town0"), 0u) << "the loop takes more than a frame's share";
  const int frames = StepUntilMusic(log);
  EXPECT_GT(frames, 1);
  EXPECT_NE(audio.FindSound("music_town0"), 0u);
  EXPECT_NE(audio.FindSound("win"), 0u);
  EXPECT_EQ(MusicStarts(log), std::vector<std::string>{"music_town0"});
}

// Starts and stops that come while a town's loop is being made: only the latest one sounds, once,
// and leaving the game mid-way is clean.
TEST_F(GameFeedbackTest, AStartOrStopDuringTheMusicsSynthesisLeavesOnlyTheLatestToPlay) {
  ASSERT_EQ(GameFeedback::Of(engine).Start(engine), "");
  GameFeedback& feedback = GameFeedback::Of(engine);
  test::LogCapture log;
  feedback.StartTownMusic(0);
  for (int i = 0; i < 4; ++i) engine.Step(0.02f);
  ASSERT_EQ(engine.Audio().FindSound("music_town0"), 0u) << "still being made";

  // The next level, another town: the first town's loop is dropped and never plays.
  feedback.StartTownMusic(1);
  StepUntilMusic(log);
  EXPECT_EQ(MusicStarts(log), std::vector<std::string>{"music_town1"});
  EXPECT_EQ(engine.Audio().FindSound("music_town0"), 0u);

  // A restart of the level whose loop is being made goes on with it and plays it once.
  feedback.StartTownMusic(2);
  for (int i = 0; i < 4; ++i) engine.Step(0.02f);
  feedback.StartTownMusic(2);
  StepUntilMusic(log, 2);
  EXPECT_EQ(MusicStarts(log), (std::vector<std::string>{"music_town1", "music_town2"}));

  // A stop (the win) while the loop is made: it is kept for later but does not start.
  feedback.StartTownMusic(3);
  for (int i = 0; i < 4; ++i) engine.Step(0.02f);
  feedback.StopMusic();
  for (int i = 0; i < 600 && engine.Audio().FindSound("music_town3") == 0; ++i) engine.Step(0.02f);
  EXPECT_NE(engine.Audio().FindSound("music_town3"), 0u);
  for (int i = 0; i < 10; ++i) engine.Step(0.02f);
  EXPECT_EQ(MusicStarts(log).size(), 2u);

  // Quitting mid-way: the engine goes with a loop half made.
  auto leaving = std::make_unique<engine::Engine>(Options());
  ASSERT_EQ(GameFeedback::Of(*leaving).Start(*leaving), "");
  GameFeedback::Of(*leaving).StartTownMusic(4);
  for (int i = 0; i < 4; ++i) leaving->Step(0.02f);
  EXPECT_EQ(leaving->Audio().FindSound("music_town4"), 0u);
  leaving.reset();
}

TEST_F(GameFeedbackTest, ABadTableOrRecipeIsNamedAndNothingPlays) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "settings");
  std::filesystem::create_directories(dir / "sounds");
  std::ofstream(dir / "settings/feedback.json")
      << R"({"type": "FeedbackTable", "fields": {"cues": [{"event": "WIN", "sound": "fanfare"}]}})";
  std::ofstream(dir / "sounds/fanfare.json") << R"({"layers": [{"wave": "kazoo"}]})";
  engine::EngineOptions o;
  o.assetsRoot = dir.Path();
  engine::Engine other(o);
  const std::string error = GameFeedback::Of(other).Start(other);
  EXPECT_NE(error.find("sounds/fanfare.json"), std::string::npos) << error;
  EXPECT_NE(error.find("wave"), std::string::npos) << error;
  EXPECT_FALSE(GameFeedback::Of(other).Started());

  std::ofstream(dir / "settings/feedback.json") << R"({"type": "FeedbackTable", "fields": {"cues": 3}})";
  engine::Engine third(o);
  const std::string tableError = GameFeedback::Of(third).Start(third);
  EXPECT_EQ(tableError.rfind("settings/feedback.json: $.fields.cues", 0), 0u) << tableError;
}

}  // namespace
