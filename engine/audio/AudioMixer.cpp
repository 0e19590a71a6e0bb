#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The limiter keeps the sum under this level; a peak lowers the gain at once (so no sample passes
// it) and the gain comes back over about a tenth of a second.
constexpr float kLimiterCeiling = 0.98f;
constexpr float kLimiterReleaseSeconds = 0.1f;
// A voice cut mid-sound fades over this time instead, so the cut does not click.
constexpr float kDeclickSeconds = 0.004f;
}  // namespace

AudioMixer::AudioMixer(int sampleRate) : _sampleRate(sampleRate) {
  _limiterRelease = 1.0f - std::exp(-1.0f / (kLimiterReleaseSeconds * float(sampleRate)));
}

void AudioMixer::Render(float* out, int frames, int channels) {
  AudioCommand command;
  while (_commands.Pop(command)) Apply(command);

  int done = 0;
  while (done < frames) {
    const int block = std::min(kBlockFrames, frames - done);
    std::fill(_mix.begin(), _mix.begin() + block, 0.0f);
    for (Voice& voice : _voices) {
      if (voice.id != 0 && !MixVoice(voice, block)) voice = Voice{};
    }

    float* dst = out + size_t(done) * size_t(channels);
    for (int i = 0; i < block; ++i) {
      float sample = _muted ? 0.0f : _mix[size_t(i)];
      const float level = std::fabs(sample) * _limiterGain;
      if (level > kLimiterCeiling) _limiterGain = kLimiterCeiling / std::fabs(sample);
      sample *= _limiterGain;
      _limiterGain += (1.0f - _limiterGain) * _limiterRelease;
      for (int c = 0; c < channels; ++c) *dst++ = sample;
    }
    done += block;
  }
  int active = 0;
  for (const Voice& voice : _voices) active += voice.id != 0 ? 1 : 0;
  _activeVoices.store(active, std::memory_order_relaxed);
  _framesRendered.fetch_add(uint64_t(frames), std::memory_order_release);
}

bool AudioMixer::MixVoice(Voice& voice, int frames) {
  const float gain = voice.volume * BusGain(voice.bus);
  const double last = double(voice.length);
  for (int i = 0; i < frames; ++i) {
    if (voice.position >= last) {
      if (!voice.loop) return false;
      voice.position = std::fmod(voice.position, last);
    }
    const auto index = uint32_t(voice.position);
    const float frac = float(voice.position - double(index));
    const float a = voice.samples[index];
    // Between the last frame and the first when looping; towards silence at the end otherwise.
    const float b = index + 1 < voice.length ? voice.samples[index + 1] : (voice.loop ? voice.samples[0] : 0.0f);
    _mix[size_t(i)] += (a + (b - a) * frac) * gain * voice.fadeGain;
    voice.position += voice.step;
    if (voice.fadeStep > 0.0f) {
      voice.fadeGain -= voice.fadeStep;
      if (voice.fadeGain <= 0.0f) return false;
    }
  }
  return true;
}

float AudioMixer::BusGain(AudioBus bus) const {
  const auto index = size_t(bus);
  return _busEnabled[index] ? _busVolume[index] : 0.0f;
}

void AudioMixer::Apply(const AudioCommand& command) {
  switch (command.kind) {
    case AudioCommand::Kind::Play:
      Start(command);
      break;
    case AudioCommand::Kind::Stop:
      if (Voice* voice = FindVoice(command.voice)) {
        // A voice that has not sounded yet (started in the same frame) goes silently.
        if (voice->position == 0.0) {
          *voice = Voice{};
          break;
        }
        const float seconds = std::max(command.fadeSeconds, kDeclickSeconds);
        voice->fadeStep = std::max(voice->fadeStep, voice->fadeGain / (seconds * float(_sampleRate)));
      }
      break;
    case AudioCommand::Kind::BusVolume:
      _busVolume[size_t(command.bus)] = std::clamp(command.volume, 0.0f, 1.0f);
      break;
    case AudioCommand::Kind::BusEnabled:
      _busEnabled[size_t(command.bus)] = command.flag;
      break;
    case AudioCommand::Kind::Mute:
      _muted = command.flag;
      break;
  }
}

void AudioMixer::Start(const AudioCommand& command) {
  if (command.samples == nullptr || command.length == 0) return;
  Voice* voice = ChooseVoice();
  if (voice == nullptr) {
    _droppedPlays.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  if (voice->id != 0) _stolenVoices.fetch_add(1, std::memory_order_relaxed);
  *voice = Voice{};
  voice->id = command.voice;
  voice->samples = command.samples;
  voice->length = command.length;
  voice->step = std::max(0.0f, command.pitch);
  voice->volume = std::max(0.0f, command.volume);
  voice->bus = command.bus;
  voice->loop = command.flag;
  voice->startOrder = ++_startCounter;
  if (voice->step == 0.0) *voice = Voice{};  // a pitch of 0 would hold one sample for ever
}

AudioMixer::Voice* AudioMixer::FindVoice(VoiceId id) {
  if (id == 0) return nullptr;
  for (Voice& voice : _voices) {
    if (voice.id == id) return &voice;
  }
  return nullptr;
}

AudioMixer::Voice* AudioMixer::ChooseVoice() {
  Voice* quietest = nullptr;
  float quietestGain = 0.0f;
  for (Voice& voice : _voices) {
    if (voice.id == 0) return &voice;
    // Music is never cut short by another sound.
    if (voice.bus == AudioBus::Music) continue;
    const float gain = voice.volume * voice.fadeGain;
    if (quietest == nullptr || gain < quietestGain ||
        (gain == quietestGain && voice.startOrder < quietest->startOrder)) {
      quietest = &voice;
      quietestGain = gain;
    }
  }
  return quietest;
}

}  // namespace engine
