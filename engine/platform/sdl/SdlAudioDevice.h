#pragma once
/// The desktop's sound: SDL2's audio device, whose callback thread pulls each buffer from the mixer.
///
/// Implemented features:
///  [X] float stereo at the mixer's rate (SDL converts when the hardware differs)
///  [X] a short buffer for low latency (1024 frames, about 21 ms at 48 kHz, unless SDL picks another)
///  [X] any SDL audio driver, chosen as SDL chooses (SDL_AUDIODRIVER=disk writes the samples to a file)

#include <cstdint>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice : public AudioDevice {
 public:
  static constexpr int kBufferFrames = 1024;
  static constexpr int kChannels = 2;

  ~SdlAudioDevice() override;

  bool Open(AudioMixer& mixer, std::string& error) override;
  void Close() override;
  AudioDeviceInfo Info() const override { return _info; }

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);

  AudioMixer* _mixer = nullptr;
  uint32_t _device = 0;
  bool _subsystemStarted = false;
  AudioDeviceInfo _info;
};

}  // namespace engine
