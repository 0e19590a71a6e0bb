#pragma once
/// The headless device: no sound leaves the process, but the mixer runs as if a device pulled from
/// it in real time, so voices end, the audio clock advances and voice stealing behaves as it would.
/// It renders on the main thread, in Pump(), the frames owed since the last call.

#include <chrono>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
 public:
  using Clock = std::chrono::steady_clock;

  bool Open(AudioMixer& mixer, std::string& error) override;
  void Close() override;
  void Pump() override;
  AudioDeviceInfo Info() const override;

 private:
  static constexpr int kBufferFrames = 1024;
  /// A long stall (a debugger, a slow frame) renders at most this much at once; the rest is skipped.
  static constexpr double kMaxCatchUpSeconds = 0.25;

  AudioMixer* _mixer = nullptr;
  Clock::time_point _last;
  double _owedFrames = 0.0;
  std::vector<float> _scratch;
};

}  // namespace engine
