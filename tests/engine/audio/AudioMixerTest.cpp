#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/loop/Engine.h"
#include "support/AllocationCounter.h"
#include "support/LogCapture.h"

namespace {

using engine::AudioBus;
using engine::AudioSystem;

constexpr int kRate = 48000;

/// A device that never pulls: the test renders the mixer itself, frame for frame.
class HeldDevice : public engine::AudioDevice {
 public:
  bool Open(engine::AudioMixer&, std::string&) override { return true; }
  void Close() override {}
  engine::AudioDeviceInfo Info() const override { return {"held", kRate, 512, 1, 0.0}; }
};

/// An audio system on a held device, with helpers to render mono frames.
class MixerFixture : public ::testing::Test {
 protected:
  MixerFixture() { audio.SetDevice(std::make_unique<HeldDevice>()); }

  /// A sound whose every sample is `value` (the output then shows which voices play).
  engine::SoundId Constant(const std::string& name, float value, size_t frames = kRate) {
    return audio.AddSound(name, std::vector<float>(frames, value));
  }
  /// Sends the frame's commands and renders `frames` mono frames.
  std::vector<float> Render(int frames) {
    audio.EndFrame();
    std::vector<float> out(size_t(frames), -99.0f);
    audio.Mixer().Render(out.data(), frames, 1);
    return out;
  }
  float RenderOne() { return Render(1)[0]; }

  AudioSystem audio{kRate};
};

// ---- Voice stealing ----

struct StealCase {
  const char* name;
  // The voices playing before the new one: its bus and volume, and its constant sample value.
  struct Playing {
    AudioBus bus;
    float volume;
    float value;
  };
  std::vector<Playing> playing;
  AudioBus newBus;
  // Which of the playing voices gives way (-1: none, the new one is dropped).
  int stolen;
};

class VoiceStealingTest : public MixerFixture, public ::testing::WithParamInterface<StealCase> {};

TEST_P(VoiceStealingTest, TheRightVoiceGivesWay) {
  const StealCase& c = GetParam();
  std::vector<StealCase::Playing> playing = c.playing;
  float before = 0.0f;
  for (size_t i = 0; i < playing.size(); ++i) {
    const auto sound = Constant("voice" + std::to_string(i), playing[i].value);
    ASSERT_NE(audio.Play(sound, playing[i].volume, 1.0f, playing[i].bus), 0u);
    before += playing[i].volume * playing[i].value;
  }
  ASSERT_NEAR(RenderOne(), before, 1e-6);
  ASSERT_EQ(audio.Mixer().ActiveVoices(), engine::AudioMixer::kVoiceCount);

  const float newValue = 0.001f;
  audio.Play(Constant("new", newValue), 1.0f, 1.0f, c.newBus);
  const float after = RenderOne();
  if (c.stolen < 0) {
    EXPECT_NEAR(after, before, 1e-6) << "nothing may change";
    EXPECT_EQ(audio.Mixer().DroppedPlays(), 1u);
  } else {
    const auto& gone = playing[size_t(c.stolen)];
    EXPECT_NEAR(after, before - gone.volume * gone.value + newValue, 1e-6);
    EXPECT_EQ(audio.Mixer().StolenVoices(), 1u);
  }
  EXPECT_EQ(audio.Mixer().ActiveVoices(), engine::AudioMixer::kVoiceCount);
}

/// 32 voices on `bus`, each with its own value (1/1000 apart, so the sum shows which one left).
std::vector<StealCase::Playing> Voices(AudioBus bus, float volume) {
  std::vector<StealCase::Playing> voices;
  for (int i = 0; i < engine::AudioMixer::kVoiceCount; ++i) voices.push_back({bus, volume, 0.002f + 0.0005f * i});
  return voices;
}

std::vector<StealCase> StealCases() {
  std::vector<StealCase> cases;
  {
    // Equal volumes: the oldest effect goes.
    cases.push_back({"EqualVolumesTheOldestGoes", Voices(AudioBus::Effects, 0.5f), AudioBus::Effects, 0});
  }
  {
    // The quietest goes, wherever it was started.
    StealCase c{"TheQuietestGoes", Voices(AudioBus::Effects, 0.8f), AudioBus::Effects, 17};
    c.playing[17].volume = 0.3f;
    cases.push_back(c);
  }
  {
    // A quiet music voice stays; the quietest effect goes.
    StealCase c{"MusicIsNotTaken", Voices(AudioBus::Effects, 0.8f), AudioBus::Effects, 9};
    c.playing[3] = {AudioBus::Music, 0.1f, c.playing[3].value};
    c.playing[9].volume = 0.4f;
    cases.push_back(c);
  }
  cases.push_back({"AllMusicDropsTheEffect", Voices(AudioBus::Music, 0.5f), AudioBus::Effects, -1});
  {
    // Music may take an effect's voice, never another music voice.
    StealCase c{"MusicTakesAnEffect", Voices(AudioBus::Music, 0.5f), AudioBus::Music, 30};
    c.playing[30].bus = AudioBus::Effects;
    cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, VoiceStealingTest, ::testing::ValuesIn(StealCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Volume, buses, mute, stop ----

struct LevelCase {
  const char* name;
  void (*setUp)(AudioSystem&);
  float effects;  // the expected gain of an effect voice at volume 1
  float music;    // of a music voice
};

class BusLevelTest : public MixerFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BusLevelTest, EachBusHasItsOwnGain) {
  const LevelCase& c = GetParam();
  const auto effect = Constant("effect", 0.25f);
  const auto music = Constant("music", 0.125f);
  c.setUp(audio);
  audio.Play(effect, 1.0f, 1.0f, AudioBus::Effects);
  audio.Play(music, 1.0f, 1.0f, AudioBus::Music);
  const std::vector<float> out = Render(256);
  for (float sample : out) ASSERT_FLOAT_EQ(sample, 0.25f * c.effects + 0.125f * c.music);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusLevelTest,
    ::testing::Values(
        LevelCase{"Default", [](AudioSystem&) {}, 1.0f, 1.0f},
        LevelCase{"EffectsHalf", [](AudioSystem& a) { a.SetBusVolume(AudioBus::Effects, 0.5f); }, 0.5f, 1.0f},
        LevelCase{"MusicQuarter", [](AudioSystem& a) { a.SetBusVolume(AudioBus::Music, 0.25f); }, 1.0f, 0.25f},
        LevelCase{"VolumeAboveOneIsOne", [](AudioSystem& a) { a.SetBusVolume(AudioBus::Music, 3.0f); }, 1.0f, 1.0f},
        LevelCase{"EffectsOff", [](AudioSystem& a) { a.SetBusEnabled(AudioBus::Effects, false); }, 0.0f, 1.0f},
        LevelCase{"MusicOff", [](AudioSystem& a) { a.SetBusEnabled(AudioBus::Music, false); }, 1.0f, 0.0f},
        LevelCase{"OffThenOnAgain",
                  [](AudioSystem& a) {
                    a.SetBusEnabled(AudioBus::Music, false);
                    a.SetBusEnabled(AudioBus::Music, true);
                  },
                  1.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixerFixture, MasterMuteGivesExactZerosAndUnmuteBringsTheSoundBack) {
  // Loud enough that the limiter works: muting must still give zeros, not a limited tiny value.
  const auto loud = Constant("loud", 0.9f);
  for (int i = 0; i < 8; ++i) audio.Play(loud, 1.0f, 1.0f, i % 2 ? AudioBus::Music : AudioBus::Effects, true);
  Render(512);
  audio.SetMuted(true);
  for (float sample : Render(4096)) ASSERT_EQ(sample, 0.0f);
  audio.SetMuted(false);
  EXPECT_GT(Render(1)[0], 0.5f);
}

TEST_F(MixerFixture, ASoundStartedAndStoppedInOneFrameMakesNoSound) {
  const auto sound = Constant("blip", 0.5f);
  const auto voice = audio.Play(sound);
  audio.Stop(voice);
  const auto faded = audio.Play(sound);
  audio.Stop(faded, 0.5f);
  for (float sample : Render(2048)) ASSERT_EQ(sample, 0.0f);
  EXPECT_EQ(audio.Mixer().ActiveVoices(), 0);
}

TEST_F(MixerFixture, StopFadesOutOverItsTimeAndFreesTheVoice) {
  const auto sound = Constant("tone", 0.5f);
  const auto voice = audio.Play(sound, 1.0f, 1.0f, AudioBus::Effects, true);
  Render(100);
  audio.Stop(voice, 0.1f);  // 4800 frames
  const std::vector<float> out = Render(6000);
  EXPECT_NEAR(out[0], 0.5f, 0.001f);
  EXPECT_NEAR(out[2400], 0.25f, 0.005f);  // half way down
  EXPECT_GT(out[4700], 0.0f);
  EXPECT_EQ(out[4900], 0.0f);
  for (size_t i = 1; i < out.size(); ++i) ASSERT_LE(out[i], out[i - 1]);
  EXPECT_EQ(audio.Mixer().ActiveVoices(), 0);
}

TEST_F(MixerFixture, StoppingAnEndedOrUnknownVoiceDoesNothing) {
  const auto shortSound = Constant("short", 0.5f, 10);
  const auto ended = audio.Play(shortSound);
  const auto other = audio.Play(Constant("long", 0.25f), 1.0f, 1.0f, AudioBus::Effects, true);
  Render(100);
  audio.Stop(ended);
  audio.Stop(12345);
  audio.Stop(0);
  EXPECT_FLOAT_EQ(Render(1)[0], 0.25f);
  EXPECT_NE(other, ended);
}

// ---- Pitch and loops ----

TEST_F(MixerFixture, PitchChangesTheLength) {
  struct Case {
    float pitch;
    int soundingFrames;  // a 4800-frame sound lasts 4800 / pitch frames
  };
  for (const Case c : {Case{1.0f, 4800}, Case{2.0f, 2400}, Case{0.5f, 9600}, Case{1.5f, 3200}}) {
    SCOPED_TRACE(c.pitch);
    AudioSystem fresh(kRate);
    fresh.SetDevice(std::make_unique<HeldDevice>());
    fresh.Play(fresh.AddSound("s", std::vector<float>(4800, 0.5f)), 1.0f, c.pitch);
    fresh.EndFrame();
    std::vector<float> out(12000, -1.0f);
    fresh.Mixer().Render(out.data(), int(out.size()), 1);
    const auto sounding = std::count_if(out.begin(), out.end(), [](float s) { return s != 0.0f; });
    EXPECT_NEAR(double(sounding), c.soundingFrames, 1.0);
    EXPECT_EQ(out.back(), 0.0f);
  }
}

TEST_F(MixerFixture, PitchTwoReadsEverySecondSample) {
  std::vector<float> ramp(1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 2000.0f;
  audio.Play(audio.AddSound("ramp", ramp), 1.0f, 2.0f);
  const std::vector<float> out = Render(600);
  for (int i = 0; i < 499; ++i) ASSERT_FLOAT_EQ(out[size_t(i)], ramp[size_t(2 * i)]) << i;
  EXPECT_EQ(out[550], 0.0f);
}

TEST_F(MixerFixture, ALoopRepeatsWithoutAGapUntilStopped) {
  std::vector<float> ramp(100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 200.0f;
  const auto voice = audio.Play(audio.AddSound("loop", ramp), 1.0f, 1.0f, AudioBus::Music, true);
  const std::vector<float> out = Render(1050);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], ramp[i % 100]) << i;
  audio.Stop(voice);
  Render(1000);
  for (float sample : Render(100)) ASSERT_EQ(sample, 0.0f);
}

// ---- Full scale ----

TEST_F(MixerFixture, ManyLoudVoicesNeverPassFullScale) {
  // Square waves at full scale, in phase and out of phase: the sum would reach 32.
  std::vector<float> square(480);
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 24) % 2 ? -1.0f : 1.0f;
  const auto sound = audio.AddSound("square", square);
  float peak = 0.0f;
  for (int round = 0; round < 40; ++round) {
    audio.Play(sound, 1.0f, 1.0f + 0.01f * float(round % 7), round % 3 ? AudioBus::Effects : AudioBus::Music, true);
    for (float sample : Render(480)) {
      ASSERT_TRUE(std::isfinite(sample));
      ASSERT_LE(std::fabs(sample), 1.0f);
      peak = std::max(peak, std::fabs(sample));
    }
  }
  // Limited, not crushed: the loud mix stays loud.
  EXPECT_GT(peak, 0.9f);
}

TEST_F(MixerFixture, AQuietMixPassesUnchanged) {
  const auto sound = Constant("quiet", 0.1f);
  for (int i = 0; i < 4; ++i) audio.Play(sound, 0.5f);
  for (float sample : Render(1024)) ASSERT_FLOAT_EQ(sample, 0.2f);
}

TEST_F(MixerFixture, EveryChannelGetsTheMixAndTheClockCountsFrames) {
  audio.Play(Constant("c", 0.3f));
  audio.EndFrame();
  std::vector<float> stereo(2 * 700);
  const uint64_t before = audio.DeviceFrame();
  audio.Mixer().Render(stereo.data(), 700, 2);
  EXPECT_EQ(audio.DeviceFrame() - before, 700u);
  for (float sample : stereo) ASSERT_FLOAT_EQ(sample, 0.3f);
}

// ---- Adding sounds ----

TEST(AudioSystemSoundsTest, BadSoundsAreRefusedWithTheirName) {
  AudioSystem audio;
  test::LogCapture log;
  const auto first = audio.AddSound("tap", {0.1f, 0.2f});
  EXPECT_NE(first, 0u);
  EXPECT_EQ(audio.FindSound("tap"), first);
  EXPECT_EQ(audio.FindSound("nothing"), 0u);
  EXPECT_EQ(audio.AddSound("tap", {0.3f}), 0u);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, "\"tap\" is added twice"));
  EXPECT_EQ(audio.AddSound("empty", {}), 0u);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, "\"empty\" has no samples"));
  EXPECT_EQ(audio.AddSound("hot", {0.5f, 1.5f}), 0u);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, "\"hot\" has sample 1 = 1.5, outside -1..1"));
  EXPECT_EQ(audio.AddSound("nan", {std::nanf("")}), 0u);
  EXPECT_EQ(audio.FindSound("hot"), 0u);
  EXPECT_EQ(audio.Play(0), 0u);
  EXPECT_EQ(audio.Play(99), 0u);
}

// ---- Headless ----

TEST(NullAudioDeviceTest, TheClockFollowsRealTimeSoVoicesEnd) {
  // The engine's own audio system, on the null device it starts with, driven by its frames.
  engine::Engine e;
  AudioSystem& audio = e.Audio();
  EXPECT_EQ(audio.DeviceInfo().name, "null");
  const auto sound = audio.AddSound("tenth", std::vector<float>(size_t(kRate / 10), 0.5f));
  audio.Play(sound);
  e.Step(1.0f / 60.0f);
  const auto start = std::chrono::steady_clock::now();
  const uint64_t before = audio.DeviceFrame();
  EXPECT_EQ(audio.Mixer().ActiveVoices(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  e.Step(1.0f / 60.0f);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const uint64_t taken = audio.DeviceFrame() - before;
  EXPECT_GE(taken, uint64_t(0.15 * kRate));
  // At most the time that passed (a long stall is cut at a quarter of a second).
  EXPECT_LE(double(taken), std::min(seconds, 0.25) * kRate + 1.0);
  // The 0.1 s sound has ended and its voice is free.
  EXPECT_EQ(audio.Mixer().ActiveVoices(), 0);
}

// ---- The callback allocates nothing ----

TEST_F(MixerFixture, TheAudioCallbackAndTheGameSideAllocateNothing) {
  std::vector<engine::SoundId> sounds;
  for (int i = 0; i < 6; ++i) {
    std::vector<float> samples(size_t(200 + 300 * i));
    for (size_t s = 0; s < samples.size(); ++s) samples[s] = 0.5f * std::sin(float(s) * 0.05f * float(i + 1));
    sounds.push_back(audio.AddSound("s" + std::to_string(i), std::move(samples)));
  }
  std::vector<float> out(2 * 1024);
  std::vector<engine::VoiceId> voices(64, 0);
  Render(16);  // first use outside the count

  test::AllocationCounter counter;
  for (int frame = 0; frame < 2000; ++frame) {
    // More plays than voices, stops with and without fades, loops, bus changes and mute.
    const auto sound = sounds[size_t(frame) % sounds.size()];
    voices[size_t(frame) % voices.size()] =
        audio.Play(sound, 0.3f + 0.1f * float(frame % 7), 0.5f + 0.25f * float(frame % 5),
                   frame % 9 == 0 ? AudioBus::Music : AudioBus::Effects, frame % 11 == 0);
    if (frame % 100 == 0) {
      for (int k = 0; k < 40; ++k) audio.Play(sound, 0.2f);
    }
    if (frame % 3 == 0) audio.Stop(voices[size_t(frame * 7) % voices.size()], frame % 2 ? 0.05f : 0.0f);
    if (frame % 50 == 0) audio.SetBusVolume(AudioBus::Effects, float(frame % 100) / 100.0f);
    if (frame % 170 == 0) audio.SetBusEnabled(AudioBus::Music, frame % 340 != 0);
    if (frame % 400 == 0) audio.SetMuted(frame % 800 == 0);
    audio.EndFrame();
    audio.Mixer().Render(out.data(), 64 + (frame % 16) * 60, 2);
  }
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_GT(audio.Mixer().StolenVoices(), 0u) << "the loop must also exercise voice stealing";
}

}  // namespace
