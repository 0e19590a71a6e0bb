#pragma once
/// The audio thread's half of the audio system: a fixed set of voices mixed into the device's
/// buffer. Render() is what a device callback calls; it first applies the commands the game thread
/// queued, then mixes every playing voice, resampled by its pitch (linear interpolation), and
/// passes the sum through a limiter so that no sample leaves -1..1.
///
/// Nothing here allocates or locks after construction: voices are preallocated, commands arrive
/// through a lock-free single-producer/single-consumer queue, and sound samples are immutable
/// buffers the audio system keeps alive for as long as the mixer exists.
///
/// When every voice is busy, a new effect takes the quietest effect voice (the oldest among equally
/// quiet ones); a new music voice may take an effect voice too; an effect never takes a music voice.

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/AudioCommand.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SpscQueue.h"

namespace engine {

class AudioMixer {
 public:
  static constexpr int kVoiceCount = 32;
  static constexpr size_t kCommandCapacity = 1024;

  explicit AudioMixer(int sampleRate);

  int SampleRate() const { return _sampleRate; }

  /// Game thread: queues a command for the next Render. False when the queue is full (dropped).
  bool Send(const AudioCommand& command) { return _commands.Push(command); }

  /// Audio thread: applies queued commands, then writes `frames` frames of `channels` interleaved
  /// float samples (the same mono mix in every channel).
  void Render(float* out, int frames, int channels);

  /// Frames rendered so far (the audio clock); readable from any thread.
  uint64_t FramesRendered() const { return _framesRendered.load(std::memory_order_acquire); }

  /// Voices playing after the last Render; readable from any thread (tests and the inspector).
  int ActiveVoices() const { return _activeVoices.load(std::memory_order_relaxed); }
  /// Play commands that found no voice they were allowed to take.
  uint32_t DroppedPlays() const { return _droppedPlays.load(std::memory_order_relaxed); }
  /// Voices taken from a playing sound by a new one.
  uint32_t StolenVoices() const { return _stolenVoices.load(std::memory_order_relaxed); }

 private:
  struct Voice {
    VoiceId id = 0;  // 0: free
    const float* samples = nullptr;
    uint32_t length = 0;
    double position = 0.0;  // in source frames
    double step = 1.0;      // source frames per output frame
    float volume = 1.0f;
    float fadeGain = 1.0f;   // 1 until a fading stop brings it to 0
    float fadeStep = 0.0f;   // per output frame; 0 when not fading
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    uint64_t startOrder = 0;
  };

  void Apply(const AudioCommand& command);
  void Start(const AudioCommand& command);
  Voice* FindVoice(VoiceId id);
  Voice* ChooseVoice();
  float BusGain(AudioBus bus) const;
  /// Adds one voice into _mix[0..frames); returns false when the voice ended.
  bool MixVoice(Voice& voice, int frames);

  static constexpr int kBlockFrames = 256;  // the mix is built in blocks of this many frames

  int _sampleRate;
  SpscQueue<AudioCommand, kCommandCapacity> _commands;
  std::array<Voice, kVoiceCount> _voices{};
  std::array<float, kBlockFrames> _mix{};
  std::array<float, kAudioBusCount> _busVolume{1.0f, 1.0f};
  std::array<bool, kAudioBusCount> _busEnabled{true, true};
  bool _muted = false;
  uint64_t _startCounter = 0;
  float _limiterGain = 1.0f;
  float _limiterRelease = 0.0f;  // gain regained per frame after a peak
  std::atomic<uint64_t> _framesRendered{0};
  std::atomic<int> _activeVoices{0};
  std::atomic<uint32_t> _droppedPlays{0};
  std::atomic<uint32_t> _stolenVoices{0};
};

}  // namespace engine
