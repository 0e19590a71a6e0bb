#pragma once
/// The small types the audio API shares between the game thread, the mixer and the devices.

#include <cstdint>

namespace engine {

/// Each bus has its own volume and on/off switch (the player's sound and music settings).
enum class AudioBus : uint8_t { Effects, Music };
inline constexpr int kAudioBusCount = 2;

using SoundId = uint32_t;  // 0 = none
using VoiceId = uint32_t;  // 0 = none

}  // namespace engine
