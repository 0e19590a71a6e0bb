#include "web/WebPlatform.h"

#include "CharacterAnimationFiles.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/web/WebAnalytics.h"
#include "engine/platform/web/WebPreferenceStore.h"
#include "engine/platform/web/emscripten/LocalStorage.h"
#include "engine/platform/web/emscripten/WebAudioDevice.h"
#include "engine/platform/web/emscripten/WebHaptics.h"
#include "engine/platform/web/emscripten/WebPage.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace app {

namespace web = engine::web;

std::unique_ptr<WebPlatform> WebPlatform::Open(engine::Engine& e, std::string& error) {
  std::unique_ptr<WebPlatform> platform(new WebPlatform());
  std::string windowError;
  platform->_window = web::WebWindow::Create(web::WebWindowOptions{}, windowError);
  if (!platform->_window) {
    error = "Tradesfolk needs WebGL2, and " + windowError + ".";
    return nullptr;
  }
  platform->_window->UpdateScreen(e);
  e.SetHaptics(std::make_unique<web::WebHaptics>());
  if (web::PageParameter("render") != "0") {
    auto backend = std::make_unique<engine::gl::GlRenderBackend>(e);
    if (std::string failed = backend->Initialise(); !failed.empty()) {
      error = "Cannot start the renderer: " + failed;
      return nullptr;
    }
    e.SetRenderBackend(std::move(backend));
    // WebGL2 has no compute shaders: the crowd's animation textures are baked on the CPU at start-up
    // into the page's in-memory file system, instead of shipping megabytes of baked files.
    CharacterAnimationFiles::Prepare(e.Assets().Root());
  }

  if (web::LocalStorage::Available()) {
    platform->_storage = std::make_unique<web::LocalStorage>();
  } else {
    engine::Log::Warning("This browser keeps no storage for the page (a private window?): progress is not saved");
    platform->_storage = std::make_unique<web::MemoryBrowserStorage>();
  }
  e.SetPreferences(web::WebPreferenceStore::Open(*platform->_storage));
  web::WebAnalyticsConfig analytics;
  analytics.collectorUrl = web::PageParameter("analytics");
  e.SetAnalytics(std::make_unique<web::WebAnalytics>(*platform->_storage, platform->_network, analytics));
  // Sound: suspended until the player first touches the page.
  e.Audio().SetDevice(std::make_unique<web::WebAudioDevice>());
  return platform;
}

}  // namespace app
