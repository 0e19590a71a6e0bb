#pragma once
/// The player's sound, music and vibration settings, kept in the profile store beside the
/// progress and applied to the engine's audio buses and haptics: read when the game starts, and
/// written (and flushed, once per change) by the setters, which the settings menu calls.
///
///   Source::PlayerSettings& settings = Source::Feedback::GameFeedback::Of(engine).Settings();
///   settings.SetMusicVolume(30);   // applied at once, stored
///
/// A stored value of the wrong type or out of range is warned of, naming the key, and the
/// default is used (the stored value is left until a setter replaces it).

#include <cstdint>

#include "engine/core/Event.h"

namespace engine {
class AudioSystem;
class Haptics;
class PreferenceStore;
}  // namespace engine

namespace Source {

class PlayerSettings {
 public:
  static constexpr const char* SOUND_ON_KEY = "SOUND_ON";
  static constexpr const char* MUSIC_ON_KEY = "MUSIC_ON";
  static constexpr const char* SOUND_VOLUME_KEY = "SOUND_VOLUME";
  static constexpr const char* MUSIC_VOLUME_KEY = "MUSIC_VOLUME";
  static constexpr const char* HAPTICS_ON_KEY = "HAPTICS_ON";

  static constexpr bool kDefaultSoundOn = true;
  static constexpr bool kDefaultMusicOn = true;
  static constexpr int32_t kDefaultSoundVolume = 80;
  static constexpr int32_t kDefaultMusicVolume = 50;
  static constexpr bool kDefaultHapticsOn = true;
  static constexpr int32_t kMaxVolume = 100;

  /// Reads the five keys and applies them. The three services must outlive the settings.
  PlayerSettings(engine::PreferenceStore& store, engine::AudioSystem& audio, engine::Haptics& haptics);

  bool SoundOn() const { return _soundOn; }
  bool MusicOn() const { return _musicOn; }
  /// 0..100.
  int32_t SoundVolume() const { return _soundVolume; }
  int32_t MusicVolume() const { return _musicVolume; }
  bool HapticsOn() const { return _hapticsOn; }

  /// Each setter applies the value, stores it and flushes the store. Volumes are clamped to 0..100.
  void SetSoundOn(bool on);
  void SetMusicOn(bool on);
  void SetSoundVolume(int32_t volume);
  void SetMusicVolume(int32_t volume);
  void SetHapticsOn(bool on);

  /// Raised after any setter has changed a value.
  engine::Event OnChange;

 private:
  void Apply();
  void Store(const char* key, int32_t value);

  engine::PreferenceStore& _store;
  engine::AudioSystem& _audio;
  engine::Haptics& _haptics;
  bool _soundOn = kDefaultSoundOn;
  bool _musicOn = kDefaultMusicOn;
  int32_t _soundVolume = kDefaultSoundVolume;
  int32_t _musicVolume = kDefaultMusicVolume;
  bool _hapticsOn = kDefaultHapticsOn;
};

}  // namespace Source
