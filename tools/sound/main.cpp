// tradesfolk-sound: renders the game's sound recipes (assets/sounds/NAME.json) to WAV files, to be
// listened to and measured (`sox out.wav -n stat`, `sox out.wav -n spectrogram -o out.png`), and
// times their synthesis (what the game spends on them at start-up and at a level's start).
//
//   tradesfolk-sound render win /tmp/win.wav
//   tradesfolk-sound time            (every recipe: length, peak, RMS and synthesis time)

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/SoundSynth.h"

namespace {

// The size of T decides how many bytes go out, so callers name it: a plain Put(out, 1) would
// deduce int and write four bytes where the header field has two.
template <class T>
void Put(std::ofstream& out, T value) {
  out.write(reinterpret_cast<const char*>(&value), sizeof(value));  // WAV is little-endian, as is this machine
}

/// Mono 16-bit PCM.
bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int rate) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  // Two bytes per sample: 48000 samples give 96000 data bytes.
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the fmt chunk and 8
  // of the data chunk's header make 36.
  Put<uint32_t>(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put<uint32_t>(out, 16);
  Put<uint16_t>(out, 1);  // PCM
  Put<uint16_t>(out, 1);  // mono
  Put<uint32_t>(out, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per sample frame; both follow from mono 16-bit and must change
  // with the format.
  Put<uint32_t>(out, static_cast<uint32_t>(rate) * 2);
  Put<uint16_t>(out, 2);
  Put<uint16_t>(out, 16);
  out.write("data", 4);
  Put<uint32_t>(out, dataBytes);
  // Clamping comes before the conversion because a louder sample would not fit in 16 bits: 1.5
  // becomes 32767, and -1.0 becomes -32767.
  for (float s : samples) Put<int16_t>(out, static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
  return static_cast<bool>(out);
}

struct Level {
  float peak = 0.0f;
  float rms = 0.0f;
};

// Takes the samples before WriteWav clamps them, so a peak above 1 means the file is clipped. For
// 1, 0, 0, 0 the peak is 1 and the RMS 0.5.
Level Measure(const std::vector<float>& samples) {
  Level l;
  double sum = 0.0;
  for (float s : samples) {
    l.peak = std::max(l.peak, std::fabs(s));
    sum += static_cast<double>(s) * s;
  }
  // No samples would mean dividing zero by zero.
  l.rms = samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples.size()));
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Renders and times the game's sound recipes"};
  std::string assets = TRADESFOLK_SOURCE_ASSETS;
  int rate = 48000;
  cli.add_option("--assets", assets, "Assets folder");
  cli.add_option("--rate", rate, "Sample rate")->check(CLI::Range(8000, 192000));
  std::string name, out;
  CLI::App* render = cli.add_subcommand("render", "Render sounds/NAME.json to a WAV file");
  render->add_option("name", name, "The recipe's name (sounds/NAME.json)")->required();
  render->add_option("out", out, "The WAV file to write")->required();
  CLI::App* time = cli.add_subcommand("time", "Synthesise every recipe and print its length, levels and cost");
  cli.require_subcommand(1);
  // Returns from main on a parse error or a help request, so past this point exactly one
  // subcommand is set.
  CLI11_PARSE(cli, argc, argv);

  engine::AssetDatabase db(assets);
  // The synthesiser, the WAV header and the lengths printed below share this rate; 24000 samples
  // at 48000 are 0.5 s.
  engine::SoundSynth synth(rate);
  if (*render) {
    auto samples = synth.Load(db, "sounds/" + name + ".json");
    if (!samples) {
      fmt::print(stderr, "{}\n", samples.Error().ToString());
      return 1;
    }
    if (!WriteWav(out, samples.Value(), rate)) {
      fmt::print(stderr, "cannot write {}\n", out);
      return 1;
    }
    const Level l = Measure(samples.Value());
    fmt::print("{}: {:.3f} s | peak {:.3f} | rms {:.3f} -> {}\n", name,
               static_cast<double>(samples.Value().size()) / rate, l.peak, l.rms, out);
    return 0;
  }
  if (*time) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(db.Root() / "sounds")) {
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the listings of two runs comparable.
    std::sort(files.begin(), files.end());
    double total = 0.0;
    for (const auto& file : files) {
      const std::string stem = file.stem().string();
      const auto t0 = std::chrono::steady_clock::now();
      auto samples = synth.Load(db, "sounds/" + stem + ".json");
      // The clock stops before Measure and the printing, so the figure covers the whole Load call
      // and nothing else.
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (!samples) {
        fmt::print(stderr, "{}\n", samples.Error().ToString());
        // The first recipe that fails ends the run, without the total line.
        return 1;
      }
      total += ms;
      const Level l = Measure(samples.Value());
      fmt::print("{:16} {:7.3f} s | peak {:.3f} | rms {:.3f} | {:7.2f} ms\n", stem,
                 static_cast<double>(samples.Value().size()) / rate, l.peak, l.rms, ms);
    }
    fmt::print("all {} recipes: {:.1f} ms\n", files.size(), total);
  }
  return 0;
}
