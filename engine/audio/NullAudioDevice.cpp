#include "engine/audio/NullAudioDevice.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"

namespace engine {

bool NullAudioDevice::Open(AudioMixer& mixer, std::string&) {
  _mixer = &mixer;
  _last = Clock::now();
  _owedFrames = 0.0;
  _scratch.assign(size_t(kBufferFrames), 0.0f);
  return true;
}

void NullAudioDevice::Close() { _mixer = nullptr; }

void NullAudioDevice::Pump() {
  if (_mixer == nullptr) return;
  const Clock::time_point now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - _last).count();
  _last = now;
  const double rate = _mixer->SampleRate();
  _owedFrames = std::min(_owedFrames + seconds * rate, kMaxCatchUpSeconds * rate);
  // Always render, even no frames: that applies the commands queued since the last pump, so a
  // game running faster than real time never fills the queue.
  do {
    const int frames = std::min(kBufferFrames, int(_owedFrames));
    _mixer->Render(_scratch.data(), frames, 1);
    _owedFrames -= frames;
  } while (_owedFrames >= 1.0);
}

AudioDeviceInfo NullAudioDevice::Info() const {
  AudioDeviceInfo info;
  info.name = "null";
  info.sampleRate = _mixer != nullptr ? _mixer->SampleRate() : 0;
  info.bufferFrames = kBufferFrames;
  info.channels = 1;
  return info;
}

}  // namespace engine
