// The audio mixer's cost and the desktop's sound latency.
//
// BM_MixOneSecond: CPU time to mix one second of 48 kHz stereo (in 1024-frame callbacks, as the SDL
// device asks for them) with 8 and 32 looping voices at various pitches. The figure to read is the
// time per iteration: the share of one core that sound takes.
//
// BM_TownMusicOneShot: the first town's music loop made in one go, the stall the game avoids.
// BM_TownMusicInFramePieces: the same loop made as the game makes it, in pieces of a 3 ms budget;
// "longest_piece_ms" is the longest piece in wall time (the most synthesis one frame holds; a busy
// machine's preemption shows here), "longest_piece_cpu_ms" in this thread's CPU time, "pieces" the frames.
//
// Latency (run with --latency, SDL_AUDIODRIVER=disk or a real sound card): the time from Play to the
// callback that has mixed the sound's first frame and hands it to the driver, measured over many
// plays; a sound card then plays the buffer ahead of it first, one buffer more.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSynth.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlAudioDevice.h"

namespace {

/// A device that never pulls: the benchmark calls the mixer itself.
class HeldDevice : public engine::AudioDevice {
 public:
  bool Open(engine::AudioMixer&, std::string&) override { return true; }
  void Close() override {}
  engine::AudioDeviceInfo Info() const override { return {"held", 48000, 1024, 2, 0.0}; }
};

std::vector<float> Tone(int rate, double frequency, double seconds) {
  std::vector<float> samples(size_t(rate * seconds));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * float(std::sin(6.283185307 * frequency * double(i) / rate));
  return samples;
}

void BM_MixOneSecond(benchmark::State& state) {
  engine::AudioSystem audio;
  audio.SetDevice(std::make_unique<HeldDevice>());
  const auto sound = audio.AddSound("tone", Tone(audio.SampleRate(), 440.0, 0.37));
  for (int v = 0; v < state.range(0); ++v) {
    audio.Play(sound, 0.5f, 0.75f + 0.05f * float(v % 10), v % 4 ? engine::AudioBus::Effects : engine::AudioBus::Music, true);
  }
  audio.EndFrame();
  constexpr int kFrames = 1024;
  std::vector<float> out(2 * kFrames);
  const int callbacks = audio.SampleRate() / kFrames + 1;
  for (auto _ : state) {
    for (int c = 0; c < callbacks; ++c) audio.Mixer().Render(out.data(), kFrames, 2);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = double(audio.Mixer().ActiveVoices());
}
BENCHMARK(BM_MixOneSecond)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

nlohmann::json TownMusicRecipe() {
  const engine::AssetDatabase assets(TRADESFOLK_SOURCE_ASSETS);
  return nlohmann::json::parse(assets.ReadFile("sounds/music_town0.json").Value());
}

void BM_TownMusicOneShot(benchmark::State& state) {
  const nlohmann::json recipe = TownMusicRecipe();
  const engine::SoundSynth synth(48000);
  for (auto _ : state) benchmark::DoNotOptimize(synth.BuildMusic(recipe, "music_town0.json").Value().data());
}
BENCHMARK(BM_TownMusicOneShot)->Unit(benchmark::kMillisecond);

void BM_TownMusicInFramePieces(benchmark::State& state) {
  const nlohmann::json recipe = TownMusicRecipe();
  const engine::SoundSynth synth(48000);
  double longest = 0.0, longestCpu = 0.0;
  size_t pieces = 0;
  for (auto _ : state) {
    auto music = synth.StartMusic(recipe, "music_town0.json");
    pieces = 0;
    bool done = false;
    while (!done) {
      const auto t0 = std::chrono::steady_clock::now();
      const double cpu0 = ThreadCpuMs();
      done = music.Value().RenderFor(0.003);
      longestCpu = std::max(longestCpu, ThreadCpuMs() - cpu0);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      ++pieces;
    }
    benchmark::DoNotOptimize(music.Value().TakeSamples().data());
  }
  state.counters["longest_piece_ms"] = longest;
  state.counters["longest_piece_cpu_ms"] = longestCpu;
  state.counters["pieces"] = double(pieces);
}
BENCHMARK(BM_TownMusicInFramePieces)->Unit(benchmark::kMillisecond);

int MeasureLatency() {
  engine::Log::SetConsoleEnabled(false);
  engine::AudioSystem audio;
  const auto sound = audio.AddSound("click", Tone(audio.SampleRate(), 1000.0, 0.1));
  if (std::string error = audio.SetDevice(std::make_unique<engine::SdlAudioDevice>()); !error.empty()) {
    fmt::print(stderr, "no sound device: {}\n", error);
    return 1;
  }
  const engine::AudioDeviceInfo info = audio.DeviceInfo();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<double> ms;
  for (int i = 0; i < 60; ++i) {
    // Waits for the previous click to end, then plays at a random point of the device's cycle.
    while (audio.Mixer().ActiveVoices() != 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + 3371 * (i % 7)));
    const auto played = std::chrono::steady_clock::now();
    audio.Play(sound);
    audio.EndFrame();
    // The callback that mixes the click marks its voice active.
    while (audio.Mixer().ActiveVoices() == 0) std::this_thread::yield();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - played).count());
  }
  std::sort(ms.begin(), ms.end());
  const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
  const double buffer = 1000.0 * info.bufferFrames / info.sampleRate;
  fmt::print("device {} | {} Hz | buffer {} frames = {:.1f} ms\n", info.name, info.sampleRate, info.bufferFrames, buffer);
  fmt::print("Play -> buffer handed to the device: mean {:.1f} ms | p50 {:.1f} | max {:.1f} ({} plays)\n", mean,
             ms[ms.size() / 2], ms.back(), ms.size());
  fmt::print("Play -> heard (plus the buffer ahead of it): mean {:.1f} ms | max {:.1f} ms\n", mean + buffer,
             ms.back() + buffer);
  audio.SetDevice(std::make_unique<engine::NullAudioDevice>());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--latency") == 0) return MeasureLatency();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
