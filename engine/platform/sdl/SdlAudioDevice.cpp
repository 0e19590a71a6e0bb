#include "engine/platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/audio/AudioMixer.h"

namespace engine {

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(AudioMixer& mixer, std::string& error) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    return false;
  }
  _subsystemStarted = true;
  _mixer = &mixer;

  SDL_AudioSpec want{};
  want.freq = mixer.SampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The rate, format and channels stay ours (SDL converts); the buffer may follow the hardware.
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (_device == 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    Close();
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  _info.name = std::string("sdl (") + (driver != nullptr ? driver : "?") + ")";
  _info.sampleRate = have.freq;
  _info.bufferFrames = have.samples;
  _info.channels = have.channels;
  // SDL mixes one buffer ahead of what plays: a frame leaves the mixer at most one buffer before
  // it reaches the driver.
  _info.latencySeconds = double(have.samples) / double(have.freq);
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (_device != 0) {
    SDL_CloseAudioDevice(_device);  // waits for a running callback
    _device = 0;
  }
  if (_subsystemStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _subsystemStarted = false;
  }
  _mixer = nullptr;
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  const int frames = bytes / int(sizeof(float) * kChannels);
  device->_mixer->Render(reinterpret_cast<float*>(stream), frames, kChannels);
}

}  // namespace engine
