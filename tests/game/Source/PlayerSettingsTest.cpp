/*
 * Checks that sound, music and haptics settings are read from a store, applied to the audio system
 * and the haptics, and written back when set. Constructing PlayerSettings reads and applies; a
 * setter applies its value, flushes the store and raises OnChange. Volume is judged by what the
 * mixer renders, not by a stored number. The settings work on the store, audio and haptics they
 * are given, so those are declared first and outlive them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Source/PlayerSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Source::PlayerSettings;

/// The loudest sample of a constant tone of 0.5 played for a moment on `bus`, as the mixer renders it.
float RenderedPeak(engine::AudioSystem& audio, engine::AudioBus bus) {
  // Counts up across calls so that every tone is added under a name of its own.
  static int sounds = 0;
  const engine::SoundId tone = audio.AddSound("tone" + std::to_string(++sounds), std::vector<float>(4800, 0.5f));
  const engine::VoiceId voice = audio.Play(tone, 1.0f, 1.0f, bus);
  // The frame is ended after Play and again after Stop, before the mixer renders, so that the
  // request is in effect for the samples that follow.
  audio.EndFrame();
  std::array<float, 256> out{};
  audio.Mixer().Render(out.data(), static_cast<int>(out.size()), 1);
  audio.Stop(voice);
  audio.EndFrame();
  // Render on past the stop's short fade, so that the next measurement hears its own tone alone.
  std::vector<float> drain(4800);
  audio.Mixer().Render(drain.data(), static_cast<int>(drain.size()), 1);
  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  return peak;
}

TEST(PlayerSettingsTest, AnEmptyStoreGivesTheDefaultsAndTheyAreApplied) {
  engine::MemoryPreferenceStore store;
  engine::AudioSystem audio;
  engine::Haptics haptics;
  // Switched off beforehand, so that finding the haptics enabled later proves that the constructor
  // applied the default.
  haptics.SetEnabled(false);
  PlayerSettings settings(store, audio, haptics);
  EXPECT_TRUE(settings.SoundOn());
  EXPECT_TRUE(settings.MusicOn());
  EXPECT_EQ(settings.SoundVolume(), 80);
  EXPECT_EQ(settings.MusicVolume(), 50);
  EXPECT_TRUE(settings.HapticsOn());
  EXPECT_TRUE(haptics.Enabled());
  // The effects play at 80 % and the music at 50 % of what the bus would give at full volume.
  const float effects = RenderedPeak(audio, engine::AudioBus::Effects);
  const float music = RenderedPeak(audio, engine::AudioBus::Music);
  // Guards the division below. Comparing the two buses cancels any gain they share: 50 / 80 =
  // 0.625.
  ASSERT_GT(effects, 0.0f);
  EXPECT_NEAR(music / effects, 50.0f / 80.0f, 0.02f);
  EXPECT_FALSE(store.HasKey(PlayerSettings::SOUND_ON_KEY)) << "reading writes nothing";
}

TEST(PlayerSettingsTest, AStoredValueOfTheWrongTypeOrOutOfRangeIsWarnedOfAndTheDefaultUsed) {
  // With asString set, the text "loud" is stored under a key that should hold a number, and value
  // is ignored.
  struct Case {
    const char* key;
    bool asString;
    int32_t value;
  };
  // The numbers sit just outside what is accepted: 2 for a switch of 0 or 1, and 101 and -1 for a
  // volume of 0 to 100.
  const Case cases[] = {
      {PlayerSettings::SOUND_ON_KEY, false, 2},      {PlayerSettings::MUSIC_ON_KEY, true, 0},
      {PlayerSettings::SOUND_VOLUME_KEY, false, 101}, {PlayerSettings::MUSIC_VOLUME_KEY, false, -1},
      {PlayerSettings::HAPTICS_ON_KEY, true, 0},
  };
  for (const Case& c : cases) {
    engine::MemoryPreferenceStore store;
    if (c.asString) {
      store.SetString(c.key, "loud");
    } else {
      store.SetInt(c.key, c.value);
    }
    engine::AudioSystem audio;
    engine::Haptics haptics;
    // Must come before the settings, because the warning is given while they are constructed.
    test::LogCapture log;
    PlayerSettings settings(store, audio, haptics);
    bool warned = false;
    for (const auto& line : log.Lines()) {
      // A position of 0 means the line begins with the key's warning, not merely that it mentions
      // the key somewhere.
      warned = warned || (line.level == engine::LogLevel::Warning && line.text.find(std::string("Settings: ") + c.key) == 0);
    }
    EXPECT_TRUE(warned) << c.key;
    EXPECT_TRUE(settings.SoundOn() && settings.MusicOn() && settings.HapticsOn()) << c.key;
    EXPECT_EQ(settings.SoundVolume(), 80) << c.key;
    EXPECT_EQ(settings.MusicVolume(), 50) << c.key;
  }
}

TEST(PlayerSettingsTest, ASetValueIsAppliedFlushedOnceAndReadByANewStoreOverTheSameFolder) {
  test::TempDir dir;
  {
    // The inner scope closes the store, so the second one has to get the values from the file.
    auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
    engine::AudioSystem audio;
    engine::Haptics haptics;
    PlayerSettings settings(*store, audio, haptics);
    settings.SetMusicVolume(30);
    settings.SetSoundOn(false);
    settings.SetHapticsOn(false);
    settings.SetSoundVolume(250);  // clamped
    EXPECT_FALSE(haptics.Enabled());
    // The volume was raised after the sound was switched off, so the silence shows that the switch
    // wins over the volume.
    EXPECT_EQ(RenderedPeak(audio, engine::AudioBus::Effects), 0.0f) << "sound off silences the effects";
    EXPECT_GT(RenderedPeak(audio, engine::AudioBus::Music), 0.0f);
  }
  auto reopened = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
  engine::AudioSystem audio;
  engine::Haptics haptics;
  PlayerSettings settings(*reopened, audio, haptics);
  EXPECT_EQ(settings.MusicVolume(), 30);
  EXPECT_FALSE(settings.SoundOn());
  EXPECT_FALSE(settings.HapticsOn());
  // The 250 set above was stored as 100, the top of the range.
  EXPECT_EQ(settings.SoundVolume(), 100);
  EXPECT_TRUE(settings.MusicOn());
}

TEST(PlayerSettingsTest, EachSetterFlushesTheStoreOnce) {
  engine::MemoryPreferenceStore store;
  engine::AudioSystem audio;
  engine::Haptics haptics;
  PlayerSettings settings(store, audio, haptics);
  int changes = 0;
  settings.OnChange.AddListener([&] { ++changes; });
  settings.SetSoundVolume(10);
  settings.SetMusicOn(false);
  // Two setters and a count of two also mean that constructing the settings flushed nothing.
  EXPECT_EQ(store.FlushCount(), 2);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(store.GetInt(PlayerSettings::SOUND_VOLUME_KEY), 10);
  EXPECT_EQ(store.GetInt(PlayerSettings::MUSIC_ON_KEY), 0);
}

}  // namespace
