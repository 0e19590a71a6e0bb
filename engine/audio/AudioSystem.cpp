/*
 * Turns game-thread calls into command records and passes them to the mixer in batches. Requests
 * gather in a fixed pending array, which is flushed into the mixer's queue at the end of a frame,
 * when the array is full, or before a device change; the mixer applies them at its next Render.
 * Play commands carry raw pointers into sample buffers owned here, so the device has to stop
 * before those buffers or the mixer go.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem::AudioSystem(int sampleRate) : _mixer(std::make_unique<AudioMixer>(sampleRate)) {
  std::string error;
  _device = std::make_unique<NullAudioDevice>();
  _device->Open(*_mixer, error);
  // Read after Open, because the null device takes its sample rate from the mixer it was opened
  // with.
  _deviceInfo = _device->Info();
}

AudioSystem::~AudioSystem() {
  // The device's thread reads the mixer and the sounds: stop it before either goes.
  if (_device) _device->Close();
  _device.reset();
}

SoundId AudioSystem::AddSound(std::string name, std::vector<float> samples) {
  if (FindSound(name) != 0) {
    Log::Error(fmt::format("Audio: the sound \"{}\" is added twice", name));
    return 0;
  }
  if (samples.empty()) {
    Log::Error(fmt::format("Audio: the sound \"{}\" has no samples", name));
    return 0;
  }
  for (size_t i = 0; i < samples.size(); ++i) {
    // The negated comparison also rejects NaN, which a plain "> 1" test would let through.
    if (!(std::fabs(samples[i]) <= 1.0f)) {
      Log::Error(fmt::format("Audio: the sound \"{}\" has sample {} = {}, outside -1..1", name, i, samples[i]));
      return 0;
    }
  }
  if (samples.size() > UINT32_MAX) {
    Log::Error(fmt::format("Audio: the sound \"{}\" is too long ({} samples)", name, samples.size()));
    return 0;
  }
  // The separate heap allocation keeps the samples at a fixed address when _sounds grows, so
  // pointers already given to the mixer stay valid.
  _sounds.push_back({std::move(name), std::make_unique<const std::vector<float>>(std::move(samples))});
  return SoundId(_sounds.size());
}

SoundId AudioSystem::FindSound(std::string_view name) const {
  for (size_t i = 0; i < _sounds.size(); ++i) {
    if (_sounds[i].name == name) return SoundId(i + 1);
  }
  return 0;
}

size_t AudioSystem::SoundLength(SoundId sound) const {
  if (sound == 0 || sound > _sounds.size()) return 0;
  return _sounds[sound - 1].samples->size();
}

VoiceId AudioSystem::Play(SoundId sound, float volume, float pitch, AudioBus bus, bool loop) {
  if (sound == 0 || sound > _sounds.size()) return 0;
  const std::vector<float>& samples = *_sounds[sound - 1].samples;
  AudioCommand command;
  command.kind = AudioCommand::Kind::Play;
  command.voice = _nextVoice++;
  // Skips 0 when the counter wraps, since the mixer marks a free voice with it.
  if (_nextVoice == 0) _nextVoice = 1;
  command.samples = samples.data();
  command.length = uint32_t(samples.size());
  // A NaN or infinite volume becomes silence and such a pitch the normal rate; finite negatives
  // are raised to 0 by the mixer.
  command.volume = std::isfinite(volume) ? volume : 0.0f;
  command.pitch = std::isfinite(pitch) ? pitch : 1.0f;
  command.bus = bus;
  command.flag = loop;
  Queue(command);
  return command.voice;
}

void AudioSystem::Stop(VoiceId voice, float fadeSeconds) {
  if (voice == 0) return;
  AudioCommand command;
  command.kind = AudioCommand::Kind::Stop;
  command.voice = voice;
  // Even 0 is not an abrupt cut: the mixer fades a sounding voice over at least 4 ms.
  command.fadeSeconds = std::isfinite(fadeSeconds) ? std::max(0.0f, fadeSeconds) : 0.0f;
  Queue(command);
}

void AudioSystem::SetBusVolume(AudioBus bus, float volume) {
  AudioCommand command;
  command.kind = AudioCommand::Kind::BusVolume;
  command.bus = bus;
  command.volume = std::isfinite(volume) ? volume : 0.0f;
  Queue(command);
}

void AudioSystem::SetBusEnabled(AudioBus bus, bool enabled) {
  AudioCommand command;
  command.kind = AudioCommand::Kind::BusEnabled;
  command.bus = bus;
  command.flag = enabled;
  Queue(command);
}

void AudioSystem::SetMuted(bool muted) {
  _muted = muted;
  AudioCommand command;
  command.kind = AudioCommand::Kind::Mute;
  command.flag = muted;
  Queue(command);
}

std::string AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
  Flush();
  // The old device closes before the new one opens, because the command queue allows a single
  // consumer.
  if (_device) _device->Close();
  _device.reset();
  std::string error;
  if (device == nullptr || !device->Open(*_mixer, error)) {
    if (device == nullptr) error = "no device given";
    Log::Warning(fmt::format("Audio: the device did not open ({}); no sound will play", error));
    device = std::make_unique<NullAudioDevice>();
    // A separate string, so the first failure's message is still the one returned.
    std::string ignored;
    device->Open(*_mixer, ignored);
  }
  _device = std::move(device);
  _deviceInfo = _device->Info();
  if (_deviceInfo.name != "null") {
    Log::Info(fmt::format("Audio: {} at {} Hz, {} channels, {} frames a buffer ({:.1f} ms), latency {:.1f} ms",
                          _deviceInfo.name, _deviceInfo.sampleRate, _deviceInfo.channels, _deviceInfo.bufferFrames,
                          1000.0 * _deviceInfo.bufferFrames / std::max(1, _deviceInfo.sampleRate),
                          1000.0 * _deviceInfo.latencySeconds));
  }
  return error;
}

void AudioSystem::Queue(const AudioCommand& command) {
  // The 257th command of a frame first sends the 256 before it.
  if (_pendingCount == _pending.size()) Flush();
  _pending[_pendingCount++] = command;
}

void AudioSystem::Flush() {
  size_t sent = 0;
  while (sent < _pendingCount && _mixer->Send(_pending[sent])) ++sent;
  // Commands that do not fit are discarded rather than retried, and only the first occurrence is
  // logged.
  if (sent < _pendingCount && !_warnedQueueFull) {
    Log::Warning(fmt::format("Audio: the mixer's command queue is full; {} commands dropped", _pendingCount - sent));
    _warnedQueueFull = true;
  }
  _pendingCount = 0;
}

void AudioSystem::EndFrame() {
  // Flushing first lets a device that renders in Pump apply this frame's commands at once.
  Flush();
  _device->Pump();
}

}  // namespace engine
