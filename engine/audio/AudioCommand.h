#pragma once
/// One request from the game thread to the mixer. Plain data, copied through the command queue.

#include <cstdint>

#include "engine/audio/AudioTypes.h"

namespace engine {

struct AudioCommand {
  enum class Kind : uint8_t { Play, Stop, BusVolume, BusEnabled, Mute };
  Kind kind = Kind::Play;
  AudioBus bus = AudioBus::Effects;
  bool flag = false;            // Play: loop; BusEnabled: enabled; Mute: muted
  VoiceId voice = 0;            // Play: the id the game thread handed out; Stop: the voice to stop
  const float* samples = nullptr;  // Play: the sound's immutable samples
  uint32_t length = 0;          // Play: frames in `samples`
  float volume = 1.0f;          // Play: voice volume; BusVolume: the bus volume
  float pitch = 1.0f;           // Play: playback rate (2 = an octave up, half as long)
  float fadeSeconds = 0.0f;     // Stop: fade-out time
};

}  // namespace engine
