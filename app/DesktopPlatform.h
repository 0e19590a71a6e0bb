#pragma once
/// The desktop's platform for one run of the game: the SDL window with its GL renderer (the crowd's
/// animations baked for it, on the GL compute device when the context has one), haptics and the
/// developer inspector, the sound device, and the data folder (held by its lock) with the SQLite
/// profile and the analytics queue, or a temporary profile. Open installs them in the engine;
/// destroying the platform takes them out again in the order they need (the inspector and the
/// sound device before the window, the GL objects while the window's context exists).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/desktop/DataFolderLock.h"
#include "engine/platform/sdl/Inspector.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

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

/// Where the run keeps what it saves: `dataFolder` (empty: a temporary profile, nothing saved) and
/// the analytics collector (empty: the environment's, if any).
struct StorageOptions {
  std::filesystem::path dataFolder;
  std::string analyticsUrl;
};

class DesktopPlatform {
 public:
  /// Opens what `show` asks for and the stores, and installs them in `engine`. Null when the run
  /// cannot go on: the reason is printed to stderr and `exitCode` is the status to exit with.
  static std::unique_ptr<DesktopPlatform> Open(engine::Engine& engine, const ShowOptions& show,
                                               const StorageOptions& storage, int& exitCode);
  ~DesktopPlatform();

  /// The window, the GL renderer and the inspector: null when headless (the inspector also when
  /// it could not start).
  engine::SdlWindow* Window() { return _window.get(); }
  engine::gl::GlRenderBackend* Gl() { return _gl; }
  engine::Inspector* Inspector() { return _inspector.get(); }

 private:
  explicit DesktopPlatform(engine::Engine& engine) : _engine(engine) {}
  bool OpenWindow(const ShowOptions& show);
  bool OpenAudio(const ShowOptions& show);
  void OpenInspector(const ShowOptions& show);
  bool OpenStorage(const StorageOptions& storage);

  engine::Engine& _engine;
  std::unique_ptr<engine::SdlWindow> _window;
  engine::gl::GlRenderBackend* _gl = nullptr;
  bool _audioOpened = false;
  std::unique_ptr<engine::Inspector> _inspector;
  // Held to the end of the run: a second game on the same folder would overwrite this one's progress.
  std::unique_ptr<engine::DataFolderLock> _folderLock;
};

}  // namespace app
