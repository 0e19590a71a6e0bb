#pragma once
/// The page's sound: a Web Audio context whose script processor node pulls each buffer from the
/// mixer on the page's main thread. Browsers let a page play sound only after the player has
/// touched it, so the context is created suspended and resumed on the first touch, click or key.
///
/// Implemented features:
///  [X] stereo at the mixer's rate (the context is asked for it; a browser that refuses plays at its own)
///  [X] 1024-frame buffers (about 21 ms at 48 kHz)
///  [X] resumed on the first touchstart, touchend, pointerdown, mousedown, click or keydown
///  [X] the page's scripts see the context as Module.tradesfolkAudio.context (its state, for tests)

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine::web {

class WebAudioDevice : public AudioDevice {
 public:
  static constexpr int kBufferFrames = 1024;

  ~WebAudioDevice() override;

  bool Open(AudioMixer& mixer, std::string& error) override;
  void Close() override;
  AudioDeviceInfo Info() const override { return _info; }

  /// Called by the page's audio node: mixes `frames` mono frames and returns where they are.
  float* Render(int frames);

 private:
  AudioMixer* _mixer = nullptr;
  bool _open = false;
  std::vector<float> _buffer;
  AudioDeviceInfo _info;
};

}  // namespace engine::web
