#pragma once
/// Where the mix goes: a backend per platform pulls frames from the mixer (SDL2's audio callback on
/// the desktop, Web Audio on the page) or, headless, a null device advances the audio clock by real
/// time. A device is opened once with the mixer it pulls from and closed before the mixer goes.

#include <string>

namespace engine {

class AudioMixer;

struct AudioDeviceInfo {
  std::string name;        // "null", "sdl (pulseaudio)", "web audio"
  int sampleRate = 0;      // frames per second the device plays
  int bufferFrames = 0;    // frames per callback
  int channels = 0;
  /// Time from a frame leaving the mixer to the speaker, as far as the device tells.
  double latencySeconds = 0.0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  /// Starts pulling from `mixer`. On failure returns false and says why in `error`.
  virtual bool Open(AudioMixer& mixer, std::string& error) = 0;
  /// Stops pulling; after it returns the mixer is no longer called.
  virtual void Close() = 0;
  /// Main thread, once a frame: devices that are not driven by their own thread render here.
  virtual void Pump() {}
  virtual AudioDeviceInfo Info() const = 0;
};

}  // namespace engine
