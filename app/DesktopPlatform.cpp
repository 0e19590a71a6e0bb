#include "DesktopPlatform.h"

#include <fmt/format.h>

#include "CharacterAnimationFiles.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/desktop/QueuedAnalytics.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "engine/platform/sdl/SdlAudioDevice.h"
#include "engine/platform/sdl/SdlHaptics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/gl/GlComputeDevice.h"

namespace app {

namespace {

/// The prefix of the game's environment variables.
constexpr const char* kEnvironmentPrefix = "TRADESFOLK";

}  // namespace

std::unique_ptr<DesktopPlatform> DesktopPlatform::Open(engine::Engine& e, const ShowOptions& show,
                                                       const StorageOptions& storage, int& exitCode) {
  std::unique_ptr<DesktopPlatform> platform(new DesktopPlatform(e));
  exitCode = 1;
  // The window comes first: the game reads the screen's size and refresh rate when it starts.
  if (show.window && !platform->OpenWindow(show)) return nullptr;
  if (!platform->OpenAudio(show)) return nullptr;
  // After the window, so that it goes first, while the window's GL context still exists.
  if (platform->_window) platform->OpenInspector(show);
  exitCode = 3;
  if (!platform->OpenStorage(storage)) return nullptr;
  exitCode = 0;
  return platform;
}

DesktopPlatform::~DesktopPlatform() {
  _folderLock.reset();
  _inspector.reset();
  // The sound device closes before the window, which shuts SDL down.
  if (_audioOpened) _engine.Audio().SetDevice(std::make_unique<engine::NullAudioDevice>());
  // The GL objects go while their context (the window) still exists.
  if (_gl) _engine.SetRenderBackend(std::make_unique<engine::NullRenderBackend>());
}

bool DesktopPlatform::OpenWindow(const ShowOptions& show) {
  engine::Engine& e = _engine;
  std::string error;
  engine::WindowOptions w;
  w.title = "Tradesfolk";
  w.width = show.width;
  w.height = show.height;
  w.insetLeft = show.insets[0];
  w.insetTop = show.insets[1];
  w.insetRight = show.insets[2];
  w.insetBottom = show.insets[3];
  _window = engine::SdlWindow::Create(w, error);
  if (!_window) {
    fmt::print(stderr, "cannot open the game window: {}\n", error);
    return false;
  }
  _window->UpdateScreen(e);
  e.SetHaptics(std::make_unique<engine::SdlHaptics>());
  auto backend = std::make_unique<engine::gl::GlRenderBackend>(e);
  if (std::string failed = backend->Initialise(); !failed.empty()) {
    fmt::print(stderr, "cannot start the renderer: {}\n", failed);
    return false;
  }
  _gl = backend.get();
  e.SetRenderBackend(std::move(backend));
  // The crowd plays animations baked into textures: bake any that are missing or out of date, with
  // the GL compute kernel when the context has one.
  std::unique_ptr<engine::gl::GlComputeDevice> compute;
  if (engine::gl::GlComputeDevice::Supported()) {
    compute = std::make_unique<engine::gl::GlComputeDevice>();
    e.Graphics().SetDevice(compute.get());
  }
  CharacterAnimationFiles::Prepare(e.Graphics(), e.Assets().Root());
  e.Graphics().SetDevice(nullptr);
  return true;
}

/// A device asked for by name must open; the window's default may fail (no sound card) and the
/// game plays on, silent.
bool DesktopPlatform::OpenAudio(const ShowOptions& show) {
  engine::Engine& e = _engine;
  const std::string device = show.audioDevice.empty() ? (show.window ? "sdl" : "none") : show.audioDevice;
  if (device == "sdl") {
    std::string error = e.Audio().SetDevice(std::make_unique<engine::SdlAudioDevice>());
    if (!error.empty() && !show.audioDevice.empty()) {
      fmt::print(stderr, "cannot open the sound device: {}\n", error);
      return false;
    }
  }
  if (show.mute) e.Audio().SetMuted(true);
  _audioOpened = true;
  return true;
}

void DesktopPlatform::OpenInspector(const ShowOptions& show) {
  std::string error;
  _inspector = engine::Inspector::Create(*_window, error);
  if (!_inspector) {
    fmt::print(stderr, "the game runs without the inspector: {}\n", error);
    return;
  }
  engine::Inspector* shown = _inspector.get();
  shown->SetShown(show.inspector);
  _window->SetEventFilter([shown](const SDL_Event& event) { return shown->Swallows(event); });
  _window->SetKeyHandler([shown](int key) { shown->HandleKey(key); });
}

bool DesktopPlatform::OpenStorage(const StorageOptions& storage) {
  engine::Engine& e = _engine;
  if (storage.dataFolder.empty()) {
    engine::Log::Warning(
        "Temporary profile: nothing of this run is saved, and its analytics events are dropped at exit");
    e.SetPreferences(std::make_unique<engine::MemoryPreferenceStore>());
    e.SetAnalytics(std::make_unique<engine::MemoryAnalytics>());
    return true;
  }
  std::string error;
  _folderLock = engine::DataFolderLock::Acquire(storage.dataFolder, error);
  if (!_folderLock) {
    fmt::print(stderr, "{}; nothing could be saved (pass --temporary-profile to play without saving)\n", error);
    return false;
  }
  engine::Log::Info("Data folder: " + storage.dataFolder.string());
  e.SetPreferences(engine::SqlitePreferenceStore::Open(storage.dataFolder / "prefs.db"));
  engine::AnalyticsConfig analytics = engine::AnalyticsConfig::FromEnvironment(kEnvironmentPrefix);
  if (!storage.analyticsUrl.empty()) analytics.collectorUrl = storage.analyticsUrl;
  e.SetAnalytics(engine::QueuedAnalytics::Open(storage.dataFolder / "analytics.db", analytics));
  return true;
}

}  // namespace app
