// The Tradesfolk executable. `--headless` runs the game with no window for a number of frames and
// prints what happened; `--scene NAME` runs one of the engine's sandbox scenes instead.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CharacterAnimationFiles.h"
#include "CrowdStats.h"
#include "GameStart.h"
#include "SampleScenes.h"
#include "Source/Building.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/UIController.h"
#include "Source/Level.h"
#include "Source/PlayerProfile.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/loop/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/QueuedAnalytics.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/platform/sdl/Inspector.h"
#include "engine/platform/sdl/SdlAudioDevice.h"
#include "engine/platform/sdl/SdlFrameLoop.h"
#include "engine/platform/sdl/SdlHaptics.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/gl/GlComputeDevice.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace {

/// The name of the game's data folder and of its log, and the prefix of its environment variables.
constexpr const char* kApplicationName = "tradesfolk";
constexpr const char* kEnvironmentPrefix = "TRADESFOLK";

/// The assets folder: the one given, else "assets" beside the executable, else the source tree's.
std::filesystem::path FindAssets(const std::string& given, const char* argv0) {
  if (!given.empty()) return given;
  std::error_code ec;
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0);
  if (auto beside = exe.parent_path() / "assets"; std::filesystem::is_directory(beside, ec)) return beside;
  return TRADESFOLK_SOURCE_ASSETS;
}

struct FrameTimes {
  std::vector<double> ms;
  void Print() const {
    if (ms.empty()) return;
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    auto pct = [&](double p) { return s[std::min(s.size() - 1, static_cast<size_t>(p * s.size()))]; };
    double mean = std::accumulate(s.begin(), s.end(), 0.0) / s.size();
    fmt::print("frame ms: mean {:.3f} | p50 {:.3f} | p95 {:.3f} | max {:.3f}\n", mean, pct(0.5), pct(0.95), s.back());
  }
};

/// The longest run `--frames` asks for: about 190 days at 60 frames a second.
constexpr int kMaxFrames = 1'000'000'000;

/// A fingerprint of the crowd's records (FNV-1a over their bytes): two runs with the same seed and
/// frame count print the same one.
uint64_t CrowdDigest(const std::vector<Source::Structs_and_enums::PointTransformData>& records) {
  uint64_t h = 1469598103934665603ull;
  for (const auto& r : records) {
    unsigned char bytes[sizeof(r)];
    std::memcpy(bytes, &r, sizeof(r));
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

/// Counts the levels won: a level object seen completed that was not counted yet.
class WinCounter {
 public:
  int Wins() const { return _wins; }
  void Watch(engine::Engine& e) {
    auto* game = Source::Controllers::GameController::Instance(e);
    Source::Level* level = game ? game->_currentLevelObject.Get() : nullptr;
    if (!level || !level->_isCompleted || level->GetGameObject().InstanceId() == _counted) return;
    _counted = level->GetGameObject().InstanceId();
    ++_wins;
  }

 private:
  int32_t _counted = 0;
  int _wins = 0;
};

/// Seconds a run with --wins goes on after its last win: the win screen shows, the autopilot looks
/// at it as a player does and taps "Continue", and the next level starts.
constexpr int kSecondsAfterLastWin = 5;

/// Runs `frames` frames, or fewer: with `stopAfterWins` > 0, up to kSecondsAfterLastWin after that
/// many levels are won. With `realTime`, each frame waits for its moment, so that the game keeps
/// step with a sound device that plays in real time.
FrameTimes Run(engine::Engine& e, int frames, int stopAfterWins = 0, bool realTime = false) {
  // Headless: frames advance at the screen's refresh rate, as fast as the machine allows.
  const float dt = 1.0f / e.GetScreen().RefreshRate();
  const auto start = std::chrono::steady_clock::now();
  FrameTimes times;
  // Room for ten minutes of frames at most: a long run grows the list as its frames are run.
  times.ms.reserve(static_cast<size_t>(std::min(frames, 36000)));
  WinCounter wins;
  for (int i = 0; i < frames; ++i) {
    if (realTime) std::this_thread::sleep_until(start + std::chrono::duration<double>(double(i) * dt));
    auto t0 = std::chrono::steady_clock::now();
    e.Step(dt);
    times.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (stopAfterWins <= 0 || wins.Wins() >= stopAfterWins) continue;
    wins.Watch(e);
    if (wins.Wins() >= stopAfterWins) {
      frames = std::min(frames, i + 1 + kSecondsAfterLastWin * static_cast<int>(e.GetScreen().RefreshRate()));
    }
  }
  return times;
}

int RunSandbox(const std::string& name, engine::EngineOptions options, int frames) {
  const app::SampleScene* scene = app::FindSampleScene(name);
  if (!scene) {
    fmt::print(stderr, "unknown scene '{}' (see --list-scenes)\n", name);
    return 2;
  }
  engine::Engine e(options);
  scene->build(e);
  FrameTimes times = Run(e, frames);
  fmt::print("scene {} | jobs {} ({} threads) | objects {} | frames {} | fixed steps {}\n", scene->name,
             e.Jobs().Name(), e.Jobs().ThreadCount(), e.GetScene().ObjectCount(), e.Stats().frames,
             e.Stats().fixedSteps);
  times.Print();
  return 0;
}

/// How the game is shown: in a window (with its size, an optional screenshot) or headless.
struct ShowOptions {
  bool window = false;
  int width = 540;
  int height = 960;
  std::string screenshot;
  bool inspector = false;   // the desktop inspector open from the start
  int stopAfterWins = 0;    // headless: stop once this many levels are won (0: run every frame)
  std::string recordInput;  // a file to write what is played to, as an input script
  std::string audioDevice;  // "sdl" or "none"; empty: SDL's device in the window, none headless
  bool mute = false;        // the master mute, for this run only
  // Points kept clear at the left, top, right and bottom, as on a phone with a notch.
  float insets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

/// Opens the run's sound device. A device asked for by name must open; the window's default may
/// fail (no sound card) and the game plays on, silent.
bool OpenAudio(engine::Engine& e, const ShowOptions& show) {
  const std::string device = show.audioDevice.empty() ? (show.window ? "sdl" : "none") : show.audioDevice;
  if (device == "sdl") {
    std::string error = e.Audio().SetDevice(std::make_unique<engine::SdlAudioDevice>());
    if (!error.empty() && !show.audioDevice.empty()) {
      fmt::print(stderr, "cannot open the sound device: {}\n", error);
      return false;
    }
  }
  if (show.mute) e.Audio().SetMuted(true);
  return true;
}

/// Reads "L,T,R,B", four numbers of points of at least 0; false with `error` naming what is wrong.
bool ParseInsets(const std::string& text, float (&insets)[4], std::string& error) {
  std::stringstream in(text);
  std::string part;
  int count = 0;
  while (std::getline(in, part, ',')) {
    if (count == 4) {
      error = fmt::format("--safe-area-insets takes four numbers L,T,R,B, got more in '{}'", text);
      return false;
    }
    size_t used = 0;
    float value = 0.0f;
    try {
      value = std::stof(part, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != part.size() || !(value >= 0.0f)) {
      error = fmt::format("--safe-area-insets: '{}' is not a number of points of at least 0 (in '{}')", part, text);
      return false;
    }
    insets[count++] = value;
  }
  if (count != 4) {
    error = fmt::format("--safe-area-insets takes four numbers L,T,R,B, got {} in '{}'", count, text);
    return false;
  }
  return true;
}

int RunGame(engine::EngineOptions options, const std::filesystem::path& dataFolder, const std::string& analyticsUrl,
            int frames, app::Autopilot autopilot, const engine::InputScript* script, const ShowOptions& show) {
  engine::Engine e(options);
  // The window comes first: the game reads the screen's size and refresh rate when it starts.
  std::unique_ptr<engine::SdlWindow> window;
  engine::gl::GlRenderBackend* gl = nullptr;
  // On every way out, the GL objects go while their context (the window) still exists.
  struct ReleaseRenderer {
    engine::Engine& engine;
    ~ReleaseRenderer() { engine.SetRenderBackend(std::make_unique<engine::NullRenderBackend>()); }
  };
  std::optional<ReleaseRenderer> releaseRenderer;
  // The sound device closes before the window, which shuts SDL down.
  struct CloseAudio {
    engine::Engine& engine;
    ~CloseAudio() { engine.Audio().SetDevice(std::make_unique<engine::NullAudioDevice>()); }
  };
  std::optional<CloseAudio> closeAudio;
  if (show.window) {
    std::string error;
    engine::WindowOptions w;
    w.title = "Tradesfolk";
    w.width = show.width;
    w.height = show.height;
    w.insetLeft = show.insets[0];
    w.insetTop = show.insets[1];
    w.insetRight = show.insets[2];
    w.insetBottom = show.insets[3];
    window = engine::SdlWindow::Create(w, error);
    if (!window) {
      fmt::print(stderr, "cannot open the game window: {}\n", error);
      return 1;
    }
    window->UpdateScreen(e);
    e.SetHaptics(std::make_unique<engine::SdlHaptics>());
    auto backend = std::make_unique<engine::gl::GlRenderBackend>(e);
    if (std::string failed = backend->Initialise(); !failed.empty()) {
      fmt::print(stderr, "cannot start the renderer: {}\n", failed);
      return 1;
    }
    gl = backend.get();
    e.SetRenderBackend(std::move(backend));
    releaseRenderer.emplace(e);
    // The crowd plays animations baked into textures: bake any that are missing or out of date, with
    // the GL compute kernel when the context has one.
    std::unique_ptr<engine::gl::GlComputeDevice> compute;
    if (engine::gl::GlComputeDevice::Supported()) {
      compute = std::make_unique<engine::gl::GlComputeDevice>();
      e.Graphics().SetDevice(compute.get());
    }
    CharacterAnimationFiles::Prepare(e.Graphics(), e.Assets().Root());
    e.Graphics().SetDevice(nullptr);
  }
  if (!OpenAudio(e, show)) return 1;
  closeAudio.emplace(e);
  // After the window, so that it goes first, while the window's GL context still exists.
  std::unique_ptr<engine::Inspector> inspector;
  if (window) {
    std::string error;
    inspector = engine::Inspector::Create(*window, error);
    if (inspector) {
      engine::Inspector* shown = inspector.get();
      shown->SetShown(show.inspector);
      window->SetEventFilter([shown](const SDL_Event& event) { return shown->Swallows(event); });
      window->SetKeyHandler([shown](int key) { shown->HandleKey(key); });
      shown->AddStatProvider("Crowd", [&e](engine::StatSink& sink) { app::WriteCrowdStats(e.GetScene(), sink); });
    } else {
      fmt::print(stderr, "the game runs without the inspector: {}\n", error);
    }
  }
  // Held to the end of the run: a second game on the same folder would overwrite this one's progress.
  std::unique_ptr<engine::DataFolderLock> folderLock;
  if (dataFolder.empty()) {
    engine::Log::Warning(
        "Temporary profile: nothing of this run is saved, and its analytics events are dropped at exit");
    e.SetPreferences(std::make_unique<engine::MemoryPreferenceStore>());
    e.SetAnalytics(std::make_unique<engine::MemoryAnalytics>());
  } else {
    std::string error;
    folderLock = engine::DataFolderLock::Acquire(dataFolder, error);
    if (!folderLock) {
      fmt::print(stderr, "{}; nothing could be saved (pass --temporary-profile to play without saving)\n", error);
      return 3;
    }
    engine::Log::Info("Data folder: " + dataFolder.string());
    e.SetPreferences(engine::SqlitePreferenceStore::Open(dataFolder / "prefs.db"));
    engine::AnalyticsConfig analytics = engine::AnalyticsConfig::FromEnvironment(kEnvironmentPrefix);
    if (!analyticsUrl.empty()) analytics.collectorUrl = analyticsUrl;
    e.SetAnalytics(engine::QueuedAnalytics::Open(dataFolder / "analytics.db", analytics));
  }

  if (std::string failed = app::StartGame(e, autopilot, script); !failed.empty()) {
    fmt::print(stderr, "cannot start the game: {}\n", failed);
    return 1;
  }
  if (!show.recordInput.empty()) {
    std::string error;
    const engine::Screen& screen = e.GetScreen();
    auto recorder = engine::InputRecorder::Open(
        show.recordInput,
        fmt::format("Recorded by tradesfolk --record-input (seed {}, screen {} x {} pixels): play it again with\n"
                    "--input-script and the same seed and screen size",
                    options.seed.value_or(0), screen.Width(), screen.Height()),
        error);
    if (!recorder) {
      fmt::print(stderr, "{}\n", error);
      return 2;
    }
    e.Input().AdoptSource(std::move(recorder));
  }
  FrameTimes times;
  if (window) {
    engine::FrameLoopOptions loop;
    loop.frames = frames;
    loop.fixedDeltaTime = !show.screenshot.empty();
    loop.uncapped = !show.screenshot.empty();
    if (inspector) loop.overlay = [&] { inspector->Draw(e); };
    auto t0 = std::chrono::steady_clock::now();
    loop.afterFrame = [&](int) {
      auto t1 = std::chrono::steady_clock::now();
      times.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      t0 = t1;
      return true;
    };
    engine::RunFrameLoop(e, *window, loop);
  } else {
    times = Run(e, frames, show.stopAfterWins, e.Audio().DeviceInfo().name != "null");
  }

  using Source::Controllers::GameController;
  GameController* game = GameController::Instance(e);
  if (game && game->GetPlayerProfile() && game->_currentLevelObject) {
    fmt::print("level {} \"{}\" | money {} | crowd {}/{} | frames {} | game time {:.2f} s\n",
               game->GetPlayerProfile()->GameLevel(), game->_currentLevelObject->levelName,
               game->GetPlayerProfile()->Money(),
               game->crowdController ? game->crowdController->GetCurrentActiveCrowdCount() : 0,
               game->crowdController ? game->crowdController->crowdLimit : 0, e.Stats().frames, e.GetTime().GameTime());
  }
  if (game && game->crowdController) {
    fmt::print("seed {} | crowd digest {:016x}\n", options.seed.value_or(0),
               CrowdDigest(game->crowdController->GetCrowdPoints()));
    fmt::print("{}\n", app::CrowdStatsLine(e.GetScene()));
  }
  for (Source::Building* b : e.GetScene().FindAll<Source::Building>()) {
    std::string demand;
    for (auto& w : b->_workers)
      demand += fmt::format(" {} {}/{}", engine::EnumName(w.Color), w.CurrentCount(), w.TargetCount());
    fmt::print("building \"{}\"{}{}\n", b->GetGameObject().Name(), demand,
               b->IsBuildingComplete() ? " | complete" : "");
  }
  times.Print();
  int status = 0;
  if (gl) {
    const engine::RenderStats& stats = gl->Stats();
    fmt::print("render: {} draw calls | {} instances | crowd {} in {} draws | UI {} draws | GL errors {}\n",
               stats.drawCalls, stats.instances, stats.crowdInstances, stats.crowdDrawCalls, stats.uiDrawCalls,
               gl->ErrorCount());
  }
  if (!show.screenshot.empty()) {
    std::string error;
    if (!e.Renderer().SaveScreenshot(show.screenshot, error)) {
      fmt::print(stderr, "screenshot: {}\n", error);
      status = 1;
    } else {
      fmt::print("screenshot saved to {}\n", show.screenshot);
    }
  }
  e.Analytics().Shutdown();  // what was not delivered stays queued on disk for the next run
  return status;
}

/// Whether a window can be opened here: a display to open it on.
bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetApplicationName(kApplicationName);
  CLI::App cli{"Tradesfolk"};
  bool headless = false;
  bool autoplayInWindow = false;
  std::string inputScriptFile;
  int frames = 0;
  ShowOptions show;
  std::string sandbox, assets, dataDir, analyticsUrl;
  std::string jobs = engine::JobBackendName(engine::DefaultJobBackend());
  bool listScenes = false;
  bool idle = false;
  bool temporaryProfile = false;
  uint64_t seed = 0;
  cli.add_flag("--headless", headless, "Run without a window (the autoplay and tests use this)");
  CLI::Option* idleFlag = cli.add_flag("--idle", idle, "Headless: do not play by itself, the leader waits for input");
  CLI::Option* autoplayFlag = cli.add_flag("--autoplay", autoplayInWindow, "In the window: let the autopilot play");
  cli.add_option("--input-script", inputScriptFile,
                 "Play the stick, taps and keys recorded in this file (see README), headless or in the window; "
                 "the autopilot does not play")
      ->excludes(idleFlag)
      ->excludes(autoplayFlag);
  cli.add_option("--record-input", show.recordInput,
                 "Write what is played (the stick, touches, keys) to this file as an input script");
  std::string autopilotName = "full";
  cli.add_option("--autopilot", autopilotName,
                 "Which autopilot plays (headless, or in the window with --autoplay): full reads the level's "
                 "objects, sighted plays from what the screen shows")
      ->check(CLI::IsMember({"full", "sighted"}));
  cli.add_option("--frames", frames, "Frames to run (headless default 300; the window runs until closed)")
      ->check(CLI::Range(1, kMaxFrames));
  cli.add_option("--width", show.width, "Window width in points (default 540)")->check(CLI::Range(120, 8192));
  cli.add_option("--height", show.height, "Window height in points (default 960)")->check(CLI::Range(120, 8192));
  std::string insetsText;
  cli.add_option("--safe-area-insets", insetsText,
                 "In the window: fake a phone's notch, L,T,R,B points kept out of the safe area (e.g. 0,44,0,34)");
  cli.add_option("--screenshot", show.screenshot, "Render the frames in a window, then save a PNG here and exit");
  cli.add_flag("--inspector", show.inspector, "In the window: open the developer inspector at start (F1 toggles it)");
  cli.add_option("--wins", show.stopAfterWins, "Headless: stop a few seconds after this many levels are won (within --frames)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--audio-device", show.audioDevice,
                 "Sound device: sdl (the window's default; headless, frames then keep to real time) or none "
                 "(the headless default)")
      ->check(CLI::IsMember({"sdl", "none"}));
  cli.add_flag("--mute", show.mute, "Play with all sound muted (this run only; the settings are kept)");
  cli.add_option("--data-dir", dataDir, "Folder for the saved profile and the analytics queue");
  cli.add_flag("--temporary-profile", temporaryProfile, "Play with a throwaway profile: nothing is saved or sent");
  cli.add_option("--assets", assets, "Assets folder");
  cli.add_option("--analytics-url", analyticsUrl, "Analytics collector (else TRADESFOLK_ANALYTICS_URL)");
  cli.add_option("--jobs", jobs, "Job system: tbb, threads or inline");
  CLI::Option* seedOption =
      cli.add_option("--seed", seed, "Seed of the game's random numbers: the same seed and frames replay a run")
          ->check(CLI::Validator(
              [](const std::string& text) {
                uint64_t value = 0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
                const bool whole = !text.empty() && error == std::errc() && end == text.data() + text.size();
                if (whole) return std::string();
                return "the seed must be a whole number from 0 to 2^64 - 1, not '" + text + "'";
              },
              "N"));
  cli.add_option("--scene", sandbox, "Run an engine sandbox scene instead of the game");
  cli.add_flag("--list-scenes", listScenes, "List the sandbox scenes and exit");
  CLI11_PARSE(cli, argc, argv);

  if (listScenes) {
    for (const auto& s : app::SampleScenes()) fmt::print("{:16} {}\n", s.name, s.description);
    return 0;
  }
  engine::EngineOptions options;
  if (!engine::ParseJobBackend(jobs, options.jobs)) {
    fmt::print(stderr, "unknown job system '{}' (tbb, threads or inline)\n", jobs);
    return 2;
  }
  // Without --seed, a fresh one; it is printed at the end so that the run can be replayed.
  options.seed = seedOption->count() > 0 ? seed
                                         : (static_cast<uint64_t>(std::random_device{}()) << 32) ^
                                               static_cast<uint64_t>(std::random_device{}());
  if (!insetsText.empty()) {
    std::string error;
    if (!ParseInsets(insetsText, show.insets, error)) {
      fmt::print(stderr, "{}\n", error);
      return 2;
    }
  }
  if (!sandbox.empty()) return RunSandbox(sandbox, options, frames > 0 ? frames : 300);
  // A script plays the input instead of the autopilot; when it is over the leader stands still.
  std::optional<engine::InputScript> inputScript;
  if (!inputScriptFile.empty()) {
    std::string error;
    inputScript = engine::InputScript::Load(inputScriptFile, error);
    if (!inputScript) {
      fmt::print(stderr, "bad input script: {}\n", error);
      return 2;
    }
  }
  if (!headless && !HaveDisplay()) {
    if (!show.screenshot.empty()) {
      fmt::print(stderr, "--screenshot needs a display (run it under xvfb-run)\n");
      return 2;
    }
    fmt::print("No display: running headless, {} plays (--headless to choose it outright)\n",
               inputScript ? "the input script" : "the autopilot");
    headless = true;
  }
  show.window = !headless;
  app::Autopilot autopilot = app::Autopilot::None;
  if (!inputScript && (headless ? !idle : autoplayInWindow)) app::ParseAutopilot(autopilotName, autopilot);
  // The autopilot's stick is offered after the recorder has read the frame's value.
  if (autopilot != app::Autopilot::None && !show.recordInput.empty()) {
    fmt::print(stderr,
               "--record-input records a person's play or a script, not the autopilot's (headless: add --idle)\n");
    return 2;
  }
  if (frames == 0 && (headless || !show.screenshot.empty())) frames = headless ? 300 : 120;

  std::filesystem::path data =
      temporaryProfile ? std::filesystem::path() : engine::ResolveDataFolder(dataDir, kApplicationName);
  if (data.empty() && !temporaryProfile) {
    fmt::print(stderr, "no data folder: set HOME or XDG_DATA_HOME, or pass --data-dir\n");
    return 2;
  }
  options.assetsRoot = FindAssets(assets, argv[0]);
  return RunGame(options, data, analyticsUrl, frames, autopilot, inputScript ? &*inputScript : nullptr, show);
}
