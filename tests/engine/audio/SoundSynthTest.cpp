#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/SoundSynth.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

constexpr int kRate = 48000;

/// The power of `frequency` in samples[from, from + count) (the Goertzel filter: one DFT bin).
double PowerAt(const std::vector<float>& samples, double frequency, size_t from = 0, size_t count = 0) {
  if (count == 0) count = samples.size() - from;
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / kRate);
  double s1 = 0.0, s2 = 0.0;
  for (size_t i = from; i < from + count; ++i) {
    const double s0 = samples[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / double(count * count);
}

/// The frequency with the most power among lo..hi in `step` Hz steps.
double StrongestFrequency(const std::vector<float>& samples, double lo, double hi, double step, size_t from = 0,
                          size_t count = 0) {
  double best = lo, bestPower = -1.0;
  for (double f = lo; f <= hi; f += step) {
    const double power = PowerAt(samples, f, from, count);
    if (power > bestPower) {
      bestPower = power;
      best = f;
    }
  }
  return best;
}

/// The mean power over lo..hi (noise has a random power in any one bin; a band evens it out).
double BandPower(const std::vector<float>& samples, double lo, double hi) {
  double total = 0.0;
  int bins = 0;
  for (double f = lo; f <= hi; f += 10.0, ++bins) total += PowerAt(samples, f);
  return total / bins;
}

/// The peak level of each 1 ms window.
std::vector<float> Levels(const std::vector<float>& samples) {
  std::vector<float> levels;
  for (size_t at = 0; at < samples.size(); at += kRate / 1000) {
    float peak = 0.0f;
    for (size_t i = at; i < std::min(samples.size(), at + kRate / 1000); ++i) peak = std::max(peak, std::fabs(samples[i]));
    levels.push_back(peak);
  }
  return levels;
}

std::vector<float> Build(const json& recipe) {
  engine::SoundSynth synth(kRate);
  auto result = synth.Build(recipe, "test.json");
  EXPECT_TRUE(result.Ok()) << (result.Ok() ? "" : result.Error().ToString());
  return result.Ok() ? result.Value() : std::vector<float>{};
}

TEST(SoundSynthTest, EachWaveHasItsEnergyAtItsFrequency) {
  struct Case {
    const char* wave;
    double frequency;
  };
  for (const Case c : {Case{"sine", 440}, Case{"triangle", 330}, Case{"square", 220}, Case{"saw", 1000}}) {
    SCOPED_TRACE(c.wave);
    const auto samples = Build({{"layers", {{{"wave", c.wave}, {"frequency", c.frequency}, {"duration", 0.5}}}}});
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(StrongestFrequency(samples, 50, 5000, 10), c.frequency);
    // Not a little energy there and the rest elsewhere: well above the octave below and a near tone.
    EXPECT_GT(PowerAt(samples, c.frequency), 100.0 * PowerAt(samples, c.frequency / 2));
    EXPECT_GT(PowerAt(samples, c.frequency), 100.0 * PowerAt(samples, c.frequency * 1.1));
    for (float s : samples) ASSERT_LE(std::fabs(s), 1.0f);
  }
}

TEST(SoundSynthTest, ASineIsPureAndTheVolumeScalesIt) {
  const auto full = Build({{"layers", {{{"wave", "sine"}, {"frequency", 440}, {"duration", 0.5}}}}});
  const auto half = Build({{"volume", 0.5}, {"layers", {{{"wave", "sine"}, {"frequency", 440}, {"duration", 0.5}}}}});
  // A pure tone: its second and third harmonics hold next to nothing.
  EXPECT_GT(PowerAt(full, 440), 1e6 * (PowerAt(full, 880) + PowerAt(full, 1320)));
  EXPECT_NEAR(*std::max_element(full.begin(), full.end()), 1.0f, 0.01f);
  EXPECT_NEAR(*std::max_element(half.begin(), half.end()), 0.5f, 0.005f);
}

TEST(SoundSynthTest, TheEnvelopeRisesHoldsAndFallsInTheRecipesTimes) {
  // Held 0.3 s: attack 50 ms, decay 50 ms to 0.5, then released over 200 ms.
  const auto samples = Build({{"layers",
                               {{{"wave", "sine"},
                                 {"frequency", 1000},
                                 {"duration", 0.3},
                                 {"envelope", {{"attack", 0.05}, {"decay", 0.05}, {"sustain", 0.5}, {"release", 0.2}}}}}}});
  // The sound lasts for the held time and the release: 0.5 s.
  EXPECT_EQ(samples.size(), size_t(0.5 * kRate));
  const std::vector<float> level = Levels(samples);  // one per millisecond
  const auto peak = std::max_element(level.begin(), level.end()) - level.begin();
  EXPECT_NEAR(double(peak), 50.0, 2.0);              // the top at the end of the attack
  EXPECT_NEAR(level[25], 0.5f, 0.03f);               // half way up
  EXPECT_NEAR(level[75], 0.75f, 0.03f);              // half way down the decay
  EXPECT_NEAR(level[200], 0.5f, 0.03f);              // the sustain
  EXPECT_NEAR(level[400], 0.25f, 0.03f);             // half way through the release
  EXPECT_LT(level[498], 0.01f);                      // gone at its end
}

TEST(SoundSynthTest, ASweepStartsAndEndsOnItsPitches) {
  struct Case {
    const char* sweep;
    double middle;  // the pitch half way: the geometric or the arithmetic mean of 200 and 800
  };
  for (const Case c : {Case{"exponential", 400}, Case{"linear", 500}}) {
    SCOPED_TRACE(c.sweep);
    const auto samples = Build({{"layers",
                                 {{{"wave", "sine"},
                                   {"frequency", 200},
                                   {"sweepTo", 800},
                                   {"sweep", c.sweep},
                                   {"duration", 1.0},
                                   {"envelope", {{"attack", 0}, {"release", 0}}}}}}});
    ASSERT_EQ(samples.size(), size_t(kRate));
    const size_t window = kRate / 50;  // 20 ms
    EXPECT_NEAR(StrongestFrequency(samples, 100, 1000, 5, 0, window), 200, 30);
    EXPECT_NEAR(StrongestFrequency(samples, 100, 1000, 5, kRate / 2 - window / 2, window), c.middle, 30);
    EXPECT_NEAR(StrongestFrequency(samples, 100, 1000, 5, kRate - window, window), 800, 30);
  }
}

TEST(SoundSynthTest, NoiseIsSpreadAndALowPassDarkensIt) {
  const json noise = {{"wave", "noise"}, {"duration", 0.5}};
  json dark = noise;
  dark["lowPass"] = 500;
  const auto bright = Build({{"layers", {noise}}});
  const auto filtered = Build({{"layers", {dark}}});
  const double brightRatio = BandPower(bright, 7000, 9000) / BandPower(bright, 100, 300);
  const double darkRatio = BandPower(filtered, 7000, 9000) / BandPower(filtered, 100, 300);
  EXPECT_GT(brightRatio, 0.3);  // white noise: about as much high as low
  EXPECT_LT(darkRatio, brightRatio / 20.0);
  // The same recipe gives the same sound.
  EXPECT_EQ(Build({{"layers", {noise}}}), bright);
}

TEST(SoundSynthTest, LayersThatAddUpAboveFullScaleAreScaledToIt) {
  const json layer = {{"wave", "square"}, {"frequency", 300}, {"duration", 0.1}};
  const auto samples = Build({{"layers", {layer, layer, layer}}});
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.99f);
}

// ---- Music ----

json Organ() {
  return {{"layers", {{{"wave", "sine"}, {"envelope", {{"attack", 0.01}, {"release", 0.05}}}}}}};
}

TEST(SoundSynthTest, MusicLastsItsBeatsAndPlaysItsNotes) {
  // 120 beats a minute: a beat is 0.5 s. A4 for two beats, then rest; E5 in the second half.
  const auto samples = Build({{"tempo", 120},
                              {"beats", 4},
                              {"instruments", {{"organ", Organ()}}},
                              {"tracks", {{{"instrument", "organ"}, {"notes", {"A4:2", "E5:2"}}}}}});
  ASSERT_EQ(samples.size(), size_t(2 * kRate));
  const size_t half = kRate / 2;
  // A4 is 440 Hz; E5 is seven semitones up: 440 * 2^(7/12) = 659.26 Hz.
  EXPECT_NEAR(StrongestFrequency(samples, 200, 1000, 1, half / 2, half), 440, 1);
  EXPECT_NEAR(StrongestFrequency(samples, 200, 1000, 1, kRate + half / 2, half), 659, 1);
}

TEST(SoundSynthTest, ChordsRestsAndRepeatsFillTheLoop) {
  // A one-beat pattern (a C major chord, then a rest) repeated twice in a 2-beat loop at 60 bpm.
  const auto samples = Build({{"tempo", 60},
                              {"beats", 2},
                              {"instruments", {{"organ", Organ()}}},
                              {"tracks", {{{"instrument", "organ"}, {"notes", {"C4+E4+G4:0.5", "-:0.5"}}}}}});
  ASSERT_EQ(samples.size(), size_t(2 * kRate));
  const size_t quarter = kRate / 4;
  for (size_t beat : {size_t(0), size_t(kRate)}) {
    // C4, E4 and G4: 261.63, 329.63 and 392.00 Hz, each far above a note not in the chord (D4).
    for (double f : {261.63, 329.63, 392.0}) EXPECT_GT(PowerAt(samples, f, beat, quarter), 50 * PowerAt(samples, 293.66, beat, quarter));
    // The rest is silent once the release is over.
    const auto restLevel = Levels(std::vector<float>(samples.begin() + long(beat + kRate * 0.6), samples.begin() + long(beat + kRate)));
    EXPECT_LT(*std::max_element(restLevel.begin(), restLevel.end()), 1e-4f);
  }
}

TEST(SoundSynthTest, ALoopIsSeamlessASoundRingingPastTheEndIsAtTheStart) {
  // The only note starts on the last beat and rings on (a long release) past the loop's end.
  json bell = {{"layers", {{{"wave", "sine"}, {"envelope", {{"attack", 0.0}, {"release", 0.5}}}}}}};
  const auto samples = Build({{"tempo", 60},
                              {"beats", 2},
                              {"instruments", {{"bell", bell}}},
                              {"tracks", {{{"instrument", "bell"}, {"notes", {"-:1", "A5:1"}}}}}});
  ASSERT_EQ(samples.size(), size_t(2 * kRate));
  // The note is held to the loop's end and released after it: the release is at the start.
  const std::vector<float> level = Levels(samples);
  EXPECT_GT(level[1], 0.9f);
  EXPECT_NEAR(level[250], 0.5f, 0.03f);
  EXPECT_LT(level[600], 1e-4f);
  // And no step at the join: the last sample leads into the first as one sine wave does.
  const float step = std::fabs(samples.front() - samples.back());
  EXPECT_LT(step, float(2.0 * std::numbers::pi * 880.0 / kRate) * 1.1f);
}

// A loop made in pieces, each note's layer stopped and resumed mid-way at whatever sample the
// piece ends on, adds exactly the samples of the loop made in one go: chords, noise hits, sweeps,
// filters and a long release ringing past the loop's end into its start.
TEST(SoundSynthTest, MusicMadeInPiecesIsTheOneShotLoopSampleForSample) {
  const json lead = {{"layers", {{{"wave", "square"}, {"duty", 0.3}, {"sweepToRatio", 1.5}, {"lowPass", 3000},
                                  {"envelope", {{"attack", 0.01}, {"decay", 0.1}, {"sustain", 0.6}, {"release", 0.8}}}},
                                 {{"wave", "saw"}, {"ratio", 2}, {"volume", 0.3}, {"highPass", 200}}}}};
  const json drum = {{"layers", {{{"wave", "noise"}, {"lowPass", 2000}, {"envelope", {{"attack", 0.0}, {"release", 0.2}}}}}}};
  const json song = {{"tempo", 150},
                     {"beats", 8},
                     {"volume", 0.9},
                     {"instruments", {{"lead", lead}, {"drum", drum}, {"organ", Organ()}}},
                     {"tracks", {{{"instrument", "lead"}, {"notes", {"C4+E4:1.5", "-:0.5", "G4:2", "A3:3", "B3:1"}}},
                                 {{"instrument", "drum"}, {"volume", 0.7}, {"notes", {"x:0.5", "-:0.5"}}},
                                 {{"instrument", "organ"}, {"notes", {"F3+A3+C4:4"}}}}}};
  engine::SoundSynth synth(kRate);
  const std::vector<float> oneShot = Build(song);

  for (size_t piece : {size_t(7), size_t(4096), size_t(100'003)}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece) + " samples");
    auto music = synth.StartMusic(song, "song.json");
    ASSERT_TRUE(music.Ok()) << music.Error().ToString();
    int calls = 0;
    while (!music.Value().RenderSamples(piece)) ++calls;
    EXPECT_GT(calls, 1) << "more than one piece";
    const std::vector<float> pieced = music.Value().TakeSamples();
    ASSERT_EQ(pieced.size(), oneShot.size());
    size_t differing = 0;
    for (size_t i = 0; i < pieced.size(); ++i) differing += pieced[i] != oneShot[i];
    EXPECT_EQ(differing, 0u);
  }
}

// A sound's layers, one starting late and one sweeping, made in pieces: the one-shot sound again.
TEST(SoundSynthTest, ASoundMadeInPiecesIsTheOneShotSoundSampleForSample) {
  const json chime = {{"volume", 0.8},
                      {"layers", {{{"wave", "triangle"}, {"frequency", 660}, {"sweepTo", 990}, {"duration", 0.3}},
                                  {{"wave", "noise"}, {"start", 0.1}, {"duration", 0.05}, {"highPass", 3000}},
                                  {{"wave", "sine"}, {"frequency", 220}, {"duration", 0.4}, {"envelope", {{"release", 0.3}}}}}}};
  engine::SoundSynth synth(kRate);
  const std::vector<float> oneShot = Build(chime);
  auto sound = synth.Start(chime, "chime.json");
  ASSERT_TRUE(sound.Ok()) << sound.Error().ToString();
  int calls = 0;
  while (!sound.Value().RenderSamples(333)) ++calls;
  EXPECT_GT(calls, 1);
  EXPECT_EQ(sound.Value().TakeSamples(), oneShot);
}

// A time budget too small for any work still makes a piece a call, so the loop gets done; and
// planning a loop renders nothing yet.
TEST(SoundSynthTest, MusicMadeInTimedPiecesFinishesWithTheSameLoop) {
  const json song = {{"tempo", 120},
                     {"beats", 4},
                     {"instruments", {{"organ", Organ()}}},
                     {"tracks", {{{"instrument", "organ"}, {"notes", {"A4:2", "E5+A5:2"}}}}}};
  engine::SoundSynth synth(kRate);
  auto music = synth.StartMusic(song, "song.json");
  ASSERT_TRUE(music.Ok()) << music.Error().ToString();
  EXPECT_FALSE(music.Value().Finished());
  // Three layer-notes of 1 s held and a 50 ms release: over 150 000 samples, not made in one call.
  int calls = 0;
  while (!music.Value().RenderFor(1e-9)) ASSERT_LT(++calls, 151'200);
  EXPECT_GT(calls, 1);
  EXPECT_EQ(music.Value().TakeSamples(), Build(song));
}

// ---- Errors ----

struct BadRecipe {
  const char* name;
  json recipe;
  const char* path;
  const char* message;  // a part of the message
};

class BadRecipeTest : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(BadRecipeTest, TheErrorNamesTheFileAndThePath) {
  const BadRecipe& c = GetParam();
  engine::SoundSynth synth(kRate);
  auto result = synth.Build(c.recipe, "sounds/bad.json");
  ASSERT_FALSE(result.Ok());
  EXPECT_EQ(result.Error().file, "sounds/bad.json");
  EXPECT_EQ(result.Error().jsonPath, c.path);
  EXPECT_NE(result.Error().message.find(c.message), std::string::npos) << result.Error().ToString();
}

json Layer(json changes) {
  json layer = {{"wave", "sine"}, {"frequency", 440}, {"duration", 0.1}};
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (it.value().is_null()) {
      layer.erase(it.key());
    } else {
      layer[it.key()] = it.value();
    }
  }
  return {{"layers", {layer}}};
}

json Song(json track, json instrument = Organ()) {
  return {{"tempo", 100}, {"beats", 4}, {"instruments", {{"organ", instrument}}}, {"tracks", {track}}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecipeTest,
    ::testing::Values(
        BadRecipe{"NotAnObject", json::array(), "$", "expected an object, found an array"},
        BadRecipe{"NoLayers", json::object(), "$", "expected the key \"layers\""},
        BadRecipe{"EmptyLayers", {{"layers", json::array()}}, "$.layers", "expected a non-empty array"},
        BadRecipe{"UnknownTopKey", {{"layers", Layer({})["layers"]}, {"volme", 1}}, "$.volme", "unknown key"},
        BadRecipe{"UnknownLayerKey", Layer({{"frequncy", 3}}), "$.layers[0].frequncy", "unknown key"},
        BadRecipe{"UnknownWave", Layer({{"wave", "sinus"}}), "$.layers[0].wave", "found \"sinus\""},
        BadRecipe{"NoWave", Layer({{"wave", nullptr}}), "$.layers[0]", "expected the key \"wave\""},
        BadRecipe{"NoFrequency", Layer({{"frequency", nullptr}}), "$.layers[0]", "expected the key \"frequency\""},
        BadRecipe{"FrequencyAsText", Layer({{"frequency", "440"}}), "$.layers[0].frequency", "expected a number, found a string"},
        BadRecipe{"AboveHalfTheRate", Layer({{"frequency", 30000}}), "$.layers[0].frequency", "from 1 to 24000"},
        BadRecipe{"SweepAboveHalfTheRate", Layer({{"sweepTo", 25000}}), "$.layers[0].sweepTo", "from 1 to 24000"},
        BadRecipe{"UnknownSweep", Layer({{"sweepTo", 880}, {"sweep", "log"}}), "$.layers[0].sweep", "exponential or linear"},
        BadRecipe{"DutyOnASine", Layer({{"duty", 0.3}}), "$.layers[0].duty", "only a square wave"},
        BadRecipe{"PitchedNoise", Layer({{"wave", "noise"}}), "$.layers[0].frequency", "noise has no pitch"},
        BadRecipe{"NegativeDuration", Layer({{"duration", -1}}), "$.layers[0].duration", "from 0 to 30"},
        BadRecipe{"LoudLayer", Layer({{"volume", 2}}), "$.layers[0].volume", "from 0 to 1"},
        BadRecipe{"SustainAboveOne", Layer({{"envelope", {{"sustain", 1.5}}}}), "$.layers[0].envelope.sustain", "from 0 to 1"},
        BadRecipe{"EnvelopeTypo", Layer({{"envelope", {{"atack", 0.1}}}}), "$.layers[0].envelope.atack", "unknown key"},
        BadRecipe{"Silent", Layer({{"duration", 0}, {"envelope", {{"release", 0}}}}), "$.layers", "lasts no time"},
        BadRecipe{"TooLong", Layer({{"duration", 29}, {"envelope", {{"release", 5}}}}), "$.layers", "more than 30 s"},
        BadRecipe{"NoTempo", {{"beats", 4}, {"instruments", {{"organ", Organ()}}}, {"tracks", json::array()}}, "$", "expected the key \"tempo\""},
        BadRecipe{"NoInstruments", {{"tempo", 90}, {"beats", 4}, {"tracks", json::array()}}, "$", "instruments"},
        BadRecipe{"UnknownInstrument", Song({{"instrument", "harp"}, {"notes", {"C4:4"}}}), "$.tracks[0].instrument", "no instrument named \"harp\""},
        BadRecipe{"InstrumentWithHz", Song({{"instrument", "organ"}, {"notes", {"C4:4"}}}, {{"layers", {{{"wave", "sine"}, {"frequency", 440}}}}}),
                  "$.instruments.organ.layers[0].frequency", "unknown key"},
        BadRecipe{"BadPitch", Song({{"instrument", "organ"}, {"notes", {"C4:1", "H4:3"}}}), "$.tracks[0].notes[1]", "\"H4\" is no pitch"},
        BadRecipe{"NoBeats", Song({{"instrument", "organ"}, {"notes", {"C4"}}}), "$.tracks[0].notes[0]", "no \":beats\""},
        BadRecipe{"BeatsNotANumber", Song({{"instrument", "organ"}, {"notes", {"C4:one"}}}), "$.tracks[0].notes[0]", "not a number"},
        BadRecipe{"NoteAsNumber", Song({{"instrument", "organ"}, {"notes", {60}}}), "$.tracks[0].notes[0]", "found a number"},
        BadRecipe{"PatternDoesNotDivide", Song({{"instrument", "organ"}, {"notes", {"C4:3"}}}), "$.tracks[0].notes", "do not divide"},
        BadRecipe{"NoteTooHigh", Song({{"instrument", "organ"}, {"notes", {"C8:4"}}}, {{"layers", {{{"wave", "sine"}, {"ratio", 8}}}}}),
                  "$.tracks[0].notes", "too high"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundSynthTest, LoadReadsAFileAndNamesItInErrors) {
  test::TempDir dir;
  std::ofstream(dir.Path() / "good.json") << R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})";
  std::ofstream(dir.Path() / "bad.json") << R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 0.1, "duration": 2}]})";
  std::ofstream(dir.Path() / "broken.json") << R"({"layers": [)";
  engine::AssetDatabase assets(dir.Path());
  engine::SoundSynth synth(kRate);
  auto good = synth.Load(assets, "good.json");
  ASSERT_TRUE(good.Ok()) << good.Error().ToString();
  EXPECT_EQ(good.Value().size(), size_t(0.12 * kRate));  // 0.1 s held and the default 20 ms release
  for (const char* file : {"bad.json", "broken.json", "missing.json"}) {
    auto result = synth.Load(assets, file);
    ASSERT_FALSE(result.Ok()) << file;
    EXPECT_EQ(result.Error().file, file);
  }
}

}  // namespace
