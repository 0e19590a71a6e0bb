#pragma once
/// The page's platform: the canvas's WebGL2 window and renderer, the crowd's animations baked for
/// it, the browser storage under the profile and the analytics queue, fetch uploads and the page's
/// sound. Open hands them to the engine; the platform keeps what the engine's services use, for as
/// long as the page is open.

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/web/BrowserStorage.h"
#include "engine/platform/web/emscripten/FetchNetwork.h"
#include "engine/platform/web/emscripten/WebWindow.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

class WebPlatform {
 public:
  /// Opens the window, the renderer (unless the address says ?render=0) and the services, and
  /// installs them in `engine`. Null, with `error` the sentence the page shows, when the page
  /// cannot run (no WebGL2, a renderer that does not start). `mark` is called after each step with
  /// its name, for the start-up's breakdown.
  static std::unique_ptr<WebPlatform> Open(engine::Engine& engine, std::string& error,
                                           const std::function<void(const char*)>& mark = {});

  engine::web::WebWindow& Window() { return *_window; }
  /// Whether the page draws (a renderer was started), which a lost WebGL context interrupts.
  bool Drawn() const { return _drawn; }
  /// Starts a WebGL2 renderer in `engine`: it makes every GPU object it needs (shaders, meshes,
  /// textures, the crowd's animation textures) as it goes, so the same call serves the start and a
  /// context the browser gave back. Returns an error text, empty on success.
  static std::string StartRenderer(engine::Engine& engine);

 private:
  WebPlatform() = default;

  std::unique_ptr<engine::web::WebWindow> _window;
  std::unique_ptr<engine::web::BrowserStorage> _storage;
  engine::web::FetchNetwork _network;
  bool _drawn = false;
};

}  // namespace app
