#pragma once
/// The page's platform: the canvas's WebGL2 window and renderer, the crowd's animations baked for
/// it, the browser storage under the profile and the analytics queue, fetch uploads and the page's
/// sound. Open hands them to the engine; the platform keeps what the engine's services use, for as
/// long as the page is open.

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
  /// cannot run (no WebGL2, a renderer that does not start).
  static std::unique_ptr<WebPlatform> Open(engine::Engine& engine, std::string& error);

  engine::web::WebWindow& Window() { return *_window; }

 private:
  WebPlatform() = default;

  std::unique_ptr<engine::web::WebWindow> _window;
  std::unique_ptr<engine::web::BrowserStorage> _storage;
  engine::web::FetchNetwork _network;
};

}  // namespace app
