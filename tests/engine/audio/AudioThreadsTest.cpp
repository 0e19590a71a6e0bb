// The mixer fed by the game thread while a thread of its own renders, as a sound card's callback
// does: the command queue is the only thing between them (the ThreadSanitizer build runs this).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"

namespace {

constexpr int kRate = 48000;

/// A device whose own thread pulls stereo blocks of 256 frames from the mixer about eight times as
/// fast as a sound card would (a block is 5.3 ms of sound), and records whether any sample it got was
/// out of range.
class ThreadedDevice : public engine::AudioDevice {
 public:
  explicit ThreadedDevice(std::atomic<bool>& badSample) : _badSample(badSample) {}
  ~ThreadedDevice() override { Close(); }
  bool Open(engine::AudioMixer& mixer, std::string&) override {
    _running = true;
    _thread = std::thread([this, &mixer] {
      std::vector<float> block(256 * 2);
      while (_running.load(std::memory_order_acquire)) {
        mixer.Render(block.data(), 256, 2);
        for (float s : block) {
          if (!(std::fabs(s) <= 1.0f)) _badSample = true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(660));
      }
    });
    return true;
  }
  void Close() override {
    _running = false;
    if (_thread.joinable()) _thread.join();
  }
  engine::AudioDeviceInfo Info() const override { return {"threaded", kRate, 256, 1, 0.0}; }

 private:
  std::atomic<bool>& _badSample;
  std::atomic<bool> _running{false};
  std::thread _thread;
};

TEST(AudioThreadsTest, TheGameThreadPlaysAndStopsWhileTheDeviceThreadRendersAndEveryVoiceEnds) {
  std::atomic<bool> badSample{false};
  engine::AudioSystem audio(kRate);
  ASSERT_EQ(audio.SetDevice(std::make_unique<ThreadedDevice>(badSample)), "");
  // Loud, long and short sounds, so that voices overlap, are stolen and end on their own.
  const engine::SoundId loud = audio.AddSound("loud", std::vector<float>(kRate, 0.9f));
  const engine::SoundId blip = audio.AddSound("blip", std::vector<float>(64, -0.9f));
  ASSERT_NE(loud, 0u);
  ASSERT_NE(blip, 0u);

  // The device thread is pulling before the game's frames begin.
  const auto started = std::chrono::steady_clock::now();
  while (audio.DeviceFrame() == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GT(audio.DeviceFrame(), 0u);

  std::vector<engine::VoiceId> looping;
  for (int frame = 0; frame < 600; ++frame) {
    for (int i = 0; i < 6; ++i) audio.Play(i % 2 ? loud : blip, 1.0f, 0.5f + 0.25f * float(i));
    if (frame % 50 == 0) looping.push_back(audio.Play(loud, 0.5f, 1.0f, engine::AudioBus::Music, true));
    if (frame % 7 == 0) audio.SetBusVolume(engine::AudioBus::Effects, float(frame % 3) / 2.0f);
    audio.EndFrame();
    // A short frame: the commands of a few frames at most wait in the queue at a time.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  for (engine::VoiceId v : looping) audio.Stop(v);
  audio.EndFrame();
  const uint64_t stoppedAt = audio.DeviceFrame();

  // Everything stopped or ended: the device thread comes to silence with no voice left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The longest sound lasts 1 s at pitch 1, 2 s at the lowest pitch (0.5).
  while ((audio.DeviceFrame() < stoppedAt + 2 * kRate + 1024 || audio.Mixer().ActiveVoices() != 0) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(audio.Mixer().ActiveVoices(), 0);
  EXPECT_EQ(audio.Mixer().DroppedPlays(), 0u) << "an effect always finds a voice to take";
  EXPECT_GT(audio.Mixer().StolenVoices(), 0u) << "six plays a frame over 32 voices take playing ones";
  EXPECT_FALSE(badSample.load()) << "no sample outside -1..1 under the limiter";
}

}  // namespace
