#pragma once
/// The game thread's audio API, owned by the Engine (engine.Audio()).
///
/// Sounds are mono float samples at SampleRate(), registered once by name and immutable from then
/// on: the mixer reads them from the audio thread without a lock, so they stay alive as long as the
/// audio system. Play, Stop and the bus and master settings are gathered during a frame and handed
/// to the mixer together at EndFrame() (the engine calls it at the end of each Step), so that a
/// sound started and stopped in the same frame never sounds, and a frame's changes land at once.
///
///   engine::AudioSystem& audio = engine.Audio();
///   SoundId click = audio.AddSound("click", synth.BuildSound(recipe, "sounds/click.json").Value());
///   VoiceId voice = audio.Play(click, 0.8f, 1.2f);
///   audio.Stop(voice, 0.1f);

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioCommand.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTypes.h"

namespace engine {

class AudioSystem {
 public:
  static constexpr int kDefaultSampleRate = 48000;

  /// Starts on the null device (no sound leaves the process) until SetDevice gives another.
  explicit AudioSystem(int sampleRate = kDefaultSampleRate);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Registers mono float samples in -1..1 at SampleRate(); returns the id. A name used twice, no
  /// samples or a sample outside -1..1 is an error: it is logged, naming the sound, and 0 returned.
  SoundId AddSound(std::string name, std::vector<float> samples);
  /// 0 when unknown.
  SoundId FindSound(std::string_view name) const;
  /// Length of a registered sound in frames (0 for an unknown id).
  size_t SoundLength(SoundId sound) const;

  /// Starts a sound; `pitch` is the playback rate (2: an octave up and half as long). Returns the
  /// voice's id for Stop, or 0 for an unknown sound. When every voice is busy the quietest effect
  /// gives way; music is never cut for an effect.
  VoiceId Play(SoundId sound, float volume = 1.0f, float pitch = 1.0f, AudioBus bus = AudioBus::Effects,
               bool loop = false);
  /// Stops a voice, fading it out over `fadeSeconds`; a voice that has ended already is ignored.
  void Stop(VoiceId voice, float fadeSeconds = 0.0f);
  void SetBusVolume(AudioBus bus, float volume);  // 0..1
  void SetBusEnabled(AudioBus bus, bool enabled);
  void SetMuted(bool muted);  // master (the --mute flag)
  bool Muted() const { return _muted; }

  int SampleRate() const { return _mixer->SampleRate(); }
  /// Frames the device has taken so far: the audio clock.
  uint64_t DeviceFrame() const { return _mixer->FramesRendered(); }

  /// Closes the current device and opens `device` on the mixer. On failure the null device takes
  /// its place and the error is returned (empty on success). Logs the device's rate, buffer and latency.
  std::string SetDevice(std::unique_ptr<AudioDevice> device);
  const AudioDeviceInfo& DeviceInfo() const { return _deviceInfo; }

  /// Hands the frame's commands to the mixer and lets a main-thread device render. Once a frame.
  void EndFrame();

  /// The mixer, for tests and benchmarks that drive it directly.
  AudioMixer& Mixer() { return *_mixer; }

 private:
  struct Sound {
    std::string name;
    std::unique_ptr<const std::vector<float>> samples;  // never moved or freed while the system lives
  };

  void Queue(const AudioCommand& command);
  void Flush();

  static constexpr size_t kPendingCapacity = 256;

  std::unique_ptr<AudioMixer> _mixer;
  std::unique_ptr<AudioDevice> _device;
  AudioDeviceInfo _deviceInfo;
  std::vector<Sound> _sounds;  // index = id - 1
  std::array<AudioCommand, kPendingCapacity> _pending{};
  size_t _pendingCount = 0;
  VoiceId _nextVoice = 1;
  bool _muted = false;
  bool _warnedQueueFull = false;
};

}  // namespace engine
