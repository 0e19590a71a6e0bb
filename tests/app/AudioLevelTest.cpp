// A level played headless with SDL's "disk" audio driver, which writes every sample the game sends
// to its device into a file: what a player would hear, read back sample by sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppRun.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "support/TempDir.h"

namespace {

/// What a run printed and the samples its device took.
struct Heard {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;                         // interleaved
  std::multimap<std::string, uint64_t> events;        // feedback event -> audio frame it was played at
  // UINT64_MAX stands for no event at all, so the std::min in Play lets the first logged frame
  // replace it.
  uint64_t firstEvent = UINT64_MAX;
  std::string log;

  // A frame is one sample per channel. While channels is still 0, because no format line was found
  // in the log, this gives 0 instead of dividing by zero.
  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  // The range [from, to) is in frames and is cut off at the end of the recording; with 2 channels,
  // frames 10 to 12 read samples 20 to 23. An empty range gives 0.
  float Peak(size_t from, size_t to) const {
    float peak = 0.0f;
    for (size_t i = from * channels; i < std::min(to, Frames()) * channels; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
  }
  // Averages over the samples of all channels together. A window that starts past the end gives 0,
  // so a check for loudness fails there instead of dividing by zero.
  float Rms(size_t from, size_t to) const {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = from * channels; i < std::min(to, Frames()) * channels; ++i, ++n) sum += double(samples[i]) * samples[i];
    return n ? static_cast<float>(std::sqrt(sum / n)) : 0.0f;
  }
};

class AudioLevelTest : public ::testing::Test {
 protected:
  static constexpr int kLevel = 1;  // the second town: no tutorial holds the leader

  void SetUp() override {
    // The second level with its first task alone, so that the autopilot wins it in under a minute.
    std::filesystem::copy(TRADESFOLK_ASSETS, assets.Path(), std::filesystem::copy_options::recursive);
    const auto levelFile = assets / "levels/level_1.json";
    nlohmann::json level = nlohmann::json::parse(std::ifstream(levelFile));
    // TrimTasks edits the JSON in place, so it has to run before the dump below. A fatal failure
    // here ends SetUp, and GoogleTest then skips the test body.
    ASSERT_TRUE(TrimTasks(level)) << "the level file has a Level component with tasks";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Play starts the game on it.
    std::ofstream(levelFile) << level.dump(1);
    // A profile on that level, with the music off: the effects are heard against silence.
    auto prefs = engine::SqlitePreferenceStore::Open(data / "prefs.db");
    prefs->SetInt("GAME_LEVEL", kLevel);
    prefs->SetInt("MUSIC_ON", 0);
    prefs->Flush();
  }

  // Searches depth first, a node's own components before its children, and stops at the first
  // Level component that has tasks. Returns false if the tree holds none.
  static bool TrimTasks(nlohmann::json& node) {
    if (node.contains("components")) {
      for (auto& c : node["components"]) {
        if (c.value("type", "") == "Level" && c["fields"].contains("tasks")) {
          auto& tasks = c["fields"]["tasks"];
          tasks.erase(tasks.begin() + 1, tasks.end());
          return true;
        }
      }
    }
    if (node.contains("children")) {
      for (auto& child : node["children"]) {
        if (TrimTasks(child)) return true;
      }
    }
    return false;
  }

  Heard Play(std::vector<std::string> args) {
    const auto samplesFile = data / "heard.raw";
    const auto logFile = data / "run.log";
    std::vector<std::string> all{"--headless", "--audio-device", "sdl", "--seed", "3", "--data-dir",
                                 data.Path().string(), "--assets", assets.Path().string()};
    all.insert(all.end(), args.begin(), args.end());
    // EXPECT rather than ASSERT, which can't be used in a function that returns a value. After a
    // failed run the log is still read, so the tests can print it.
    EXPECT_EQ(test::RunApp(all, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + samplesFile.string()}, logFile), 0);
    Heard h;
    std::ifstream logIn(logFile);
    h.log.assign(std::istreambuf_iterator<char>(logIn), {});
    std::smatch m;
    if (std::regex_search(h.log, m, std::regex(R"(Audio: [^\n]*? at (\d+) Hz, (\d+) channels)"))) {
      h.rate = std::stoi(m[1]);
      h.channels = std::stoi(m[2]);
    }
    // Named because the iterator keeps a pointer to the regex, which must outlive the loop.
    const std::regex eventLine(R"(Feedback: (\w+) at audio frame (\d+))");
    for (auto it = std::sregex_iterator(h.log.begin(), h.log.end(), eventLine); it != std::sregex_iterator(); ++it) {
      const uint64_t frame = std::stoull((*it)[2]);
      h.events.emplace((*it)[1], frame);
      h.firstEvent = std::min(h.firstEvent, frame);
    }
    std::ifstream in(samplesFile, std::ios::binary);
    in.seekg(0, std::ios::end);
    // The raw bytes are read as native floats; the division drops any incomplete sample at the
    // end.
    h.samples.resize(static_cast<size_t>(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(h.samples.data()), static_cast<std::streamsize>(h.samples.size() * sizeof(float)));
    return h;
  }

  test::TempDir assets;
  test::TempDir data;
};

TEST_F(AudioLevelTest, ALevelIsSilentUntilItsFirstEventAndEachPickDeliveryAndWinIsHeardAtOnce) {
  const Heard h = Play({"--frames", "6000", "--wins", "1"});
  ASSERT_GT(h.rate, 0) << "the device's format is logged\n" << h.log;
  ASSERT_GT(h.Frames(), static_cast<size_t>(h.rate)) << "the device took the level's samples";
  // Without this, a run with no events would have the silence check below cover the whole
  // recording.
  ASSERT_NE(h.firstEvent, UINT64_MAX) << h.log;

  EXPECT_LT(h.Peak(0, h.firstEvent), 1e-4f) << "nothing sounds before the first event";
  EXPECT_LT(h.Peak(0, h.Frames()), 1.0f) << "no sample reaches full scale";

  // Multiplying first keeps this exact in integers: 44100 Hz gives 2205 frames.
  const size_t within = static_cast<size_t>(h.rate) * 50 / 1000;  // 50 ms
  for (const char* event : {"TRADE_PICKED", "WORKER_ENTERED", "WIN"}) {
    auto [first, last] = h.events.equal_range(event);
    // equal_range gives two equal iterators for an event that was never logged; the loop below
    // would then check nothing and pass.
    ASSERT_NE(first, last) << event << " was played\n" << h.log;
    for (auto it = first; it != last; ++it) {
      const size_t at = static_cast<size_t>(it->second);
      EXPECT_GT(h.Rms(at, at + within), 0.002f) << event << " at frame " << at << " is heard within 50 ms";
    }
  }
}

TEST_F(AudioLevelTest, MutedTheLevelIsSilentThroughItsEvents) {
  const Heard h = Play({"--frames", "900", "--mute"});
  // More than five seconds must be recorded, since Peak is also 0 for an empty recording.
  ASSERT_GT(h.Frames(), static_cast<size_t>(h.rate) * 5) << h.log;
  EXPECT_NE(h.events.count("TRADE_PICKED"), 0u) << "a trade was picked, and not heard\n" << h.log;
  // Exactly zero, with no tolerance: Peak takes absolute values, so one nonzero sample in any
  // channel fails this.
  EXPECT_EQ(h.Peak(0, h.Frames()), 0.0f);
}

}  // namespace
