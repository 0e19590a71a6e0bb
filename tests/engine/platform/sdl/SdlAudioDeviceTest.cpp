#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/platform/sdl/SdlAudioDevice.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

/// Plays through SDL's real audio device on its disk driver, which writes every frame the callback
/// mixes to a file, at the pace a sound card would take them.
TEST(SdlAudioDeviceTest, APlayedSoundReachesTheDeviceWithin50MsOfTheAudioClock) {
  test::TempDir dir;
  const auto file = dir / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

  engine::AudioSystem audio;
  const int rate = audio.SampleRate();
  std::vector<float> tone(size_t(rate / 5));  // 0.2 s of 1 kHz at half scale
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * float(std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / rate));
  const auto sound = audio.AddSound("tone", tone);

  ASSERT_EQ(audio.SetDevice(std::make_unique<engine::SdlAudioDevice>()), "");
  EXPECT_EQ(audio.DeviceInfo().name, "sdl (disk)");
  EXPECT_EQ(audio.DeviceInfo().sampleRate, rate);
  ASSERT_EQ(audio.DeviceInfo().channels, 2);

  std::this_thread::sleep_for(150ms);
  const uint64_t clockAtPlay = audio.DeviceFrame();
  EXPECT_GT(clockAtPlay, uint64_t(rate / 20)) << "the device takes frames in real time";
  audio.Play(sound);
  audio.EndFrame();
  std::this_thread::sleep_for(400ms);
  audio.SetDevice(std::make_unique<engine::NullAudioDevice>());  // closes the SDL device: the file is complete

  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "the disk driver wrote no file";
  std::vector<float> samples;
  float value = 0.0f;
  while (in.read(reinterpret_cast<char*>(&value), sizeof(value))) samples.push_back(value);
  const size_t frames = samples.size() / 2;
  ASSERT_GT(frames, size_t(clockAtPlay + tone.size()));

  size_t onset = frames;
  for (size_t f = 0; f < frames && onset == frames; ++f) {
    if (std::fabs(samples[2 * f]) > 1e-4f) onset = f;
  }
  ASSERT_LT(onset, frames) << "the file holds no sound";
  // Silence before: exact zeros from the device's start to the frame the sound began on.
  for (size_t f = 0; f < onset; ++f) ASSERT_EQ(samples[2 * f], 0.0f) << f;
  // It begins no earlier than the clock when Play was called, and within 50 ms of it.
  EXPECT_GE(onset, clockAtPlay);
  EXPECT_LE(onset - clockAtPlay, size_t(0.05 * rate));
  // Energy after: the tone's RMS (0.5 / sqrt 2) over its length, in both channels.
  double left = 0.0, right = 0.0;
  for (size_t f = onset; f < onset + tone.size(); ++f) {
    left += samples[2 * f] * samples[2 * f];
    right += samples[2 * f + 1] * samples[2 * f + 1];
  }
  EXPECT_NEAR(std::sqrt(left / double(tone.size())), 0.5 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(std::sqrt(right / double(tone.size())), 0.5 / std::sqrt(2.0), 0.01);
  for (float s : samples) ASSERT_LE(std::fabs(s), 1.0f);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
}

TEST(SdlAudioDeviceTest, ADriverThatDoesNotExistIsAnErrorAndTheNullDeviceTakesOver) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::AudioSystem audio;
  const std::string error = audio.SetDevice(std::make_unique<engine::SdlAudioDevice>());
  EXPECT_NE(error.find("SDL audio"), std::string::npos) << error;
  EXPECT_EQ(audio.DeviceInfo().name, "null");
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
