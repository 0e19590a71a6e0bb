/*
 * Loads the player's settings and keeps the engine, the store and listeners in step with them. The
 * constructor reads and checks each key, then applies the results without writing them back. A
 * setter changes its member first and then calls Store, which applies all the settings, saves the
 * one key, flushes and raises OnChange. That order matters: Apply reads the members, so a setter
 * that called Store first would apply the old value.
 */
#include "Source/PlayerSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PreferenceStore.h"

namespace Source {

namespace {

/// The stored integer of `key` if it lies in [min, max]; else `fallback`, with a warning naming
/// the key when something unusable is stored (an absent key is simply the default).
int32_t ReadInt(const engine::PreferenceStore& store, const char* key, int32_t min, int32_t max, int32_t fallback) {
  if (!store.HasKey(key)) return fallback;
  // Two different fallbacks tell a stored string (both come back) from a stored integer.
  constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
  constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
  const int32_t low = store.GetInt(key, kLow);
  const int32_t high = store.GetInt(key, kHigh);
  // A stored integer comes back the same from both calls, such as 80 and 80, so this pair can only
  // be the two fallbacks. Even a stored smallest or largest integer goes on to the range test.
  if (low == kLow && high == kHigh) {
    engine::Log::Warning(fmt::format("Settings: {} is not a whole number; using the default {}", key, fallback));
    return fallback;
  }
  if (low < min || low > max) {
    engine::Log::Warning(
        fmt::format("Settings: {} is {}, outside {}..{}; using the default {}", key, low, min, max, fallback));
    return fallback;
  }
  return low;
}

// Flags share the integer check with a range of 0 to 1, so a stored 2 gives a warning and the
// fallback, not true.
bool ReadFlag(const engine::PreferenceStore& store, const char* key, bool fallback) {
  return ReadInt(store, key, 0, 1, fallback ? 1 : 0) != 0;
}

}  // namespace

PlayerSettings::PlayerSettings(engine::PreferenceStore& store, engine::AudioSystem& audio, engine::Haptics& haptics)
    : _store(store), _audio(audio), _haptics(haptics) {
  _soundOn = ReadFlag(store, SOUND_ON_KEY, kDefaultSoundOn);
  _musicOn = ReadFlag(store, MUSIC_ON_KEY, kDefaultMusicOn);
  _soundVolume = ReadInt(store, SOUND_VOLUME_KEY, 0, kMaxVolume, kDefaultSoundVolume);
  _musicVolume = ReadInt(store, MUSIC_VOLUME_KEY, 0, kMaxVolume, kDefaultMusicVolume);
  _hapticsOn = ReadFlag(store, HAPTICS_ON_KEY, kDefaultHapticsOn);
  Apply();
}

void PlayerSettings::Apply() {
  _audio.SetBusEnabled(engine::AudioBus::Effects, _soundOn);
  // Volumes are whole numbers up to 100 and the bus takes a fraction: 80 becomes 0.8. Without the
  // cast, integer division would give 0 for anything below 100.
  _audio.SetBusVolume(engine::AudioBus::Effects, static_cast<float>(_soundVolume) / kMaxVolume);
  _audio.SetBusEnabled(engine::AudioBus::Music, _musicOn);
  _audio.SetBusVolume(engine::AudioBus::Music, static_cast<float>(_musicVolume) / kMaxVolume);
  _haptics.SetEnabled(_hapticsOn);
}

void PlayerSettings::Store(const char* key, int32_t value) {
  Apply();
  _store.SetInt(key, value);
  _store.Flush();
  // Comes last so that listeners find the engine and the store already updated. Nothing compares
  // old and new values, so setting the same value again also raises it.
  OnChange.Invoke();
}

void PlayerSettings::SetSoundOn(bool on) {
  _soundOn = on;
  Store(SOUND_ON_KEY, on ? 1 : 0);
}

void PlayerSettings::SetMusicOn(bool on) {
  _musicOn = on;
  Store(MUSIC_ON_KEY, on ? 1 : 0);
}

void PlayerSettings::SetSoundVolume(int32_t volume) {
  // The clamped figure is both kept and stored: asking for 130 saves 100.
  _soundVolume = std::clamp(volume, 0, kMaxVolume);
  Store(SOUND_VOLUME_KEY, _soundVolume);
}

void PlayerSettings::SetMusicVolume(int32_t volume) {
  _musicVolume = std::clamp(volume, 0, kMaxVolume);
  Store(MUSIC_VOLUME_KEY, _musicVolume);
}

void PlayerSettings::SetHapticsOn(bool on) {
  _hapticsOn = on;
  Store(HAPTICS_ON_KEY, on ? 1 : 0);
}

}  // namespace Source
