/*
 * Builds the page's services in one pass and installs them in the engine, stopping at the first
 * step the page cannot run without. The window comes first, then the renderer that draws into it,
 * then storage, which both the preferences and the analytics are opened on. A failed window or
 * renderer ends the pass with a null platform and an error text, while missing browser storage
 * only swaps in a store held in memory.
 */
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

std::string WebPlatform::StartRenderer(engine::Engine& e) {
  auto backend = std::make_unique<engine::gl::GlRenderBackend>(e);
  // The engine gets the backend only once it has initialised, so a failure leaves the engine's
  // current one in place.
  if (std::string failed = backend->Initialise(); !failed.empty()) return failed;
  e.SetRenderBackend(std::move(backend));
  return {};
}

std::unique_ptr<WebPlatform> WebPlatform::Open(engine::Engine& e, std::string& error,
                                               const std::function<void(const char*)>& mark) {
  // `mark` is empty by default, and calling an empty std::function is an error.
  auto step = [&mark](const char* name) {
    if (mark) mark(name);
  };
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<WebPlatform> platform(new WebPlatform());
  std::string windowError;
  platform->_window = web::WebWindow::Create(web::WebWindowOptions{}, windowError);
  if (!platform->_window) {
    error = "Tradesfolk needs WebGL2, and " + windowError + ".";
    return nullptr;
  }
  platform->_window->UpdateScreen(e);
  step("context");
  e.SetHaptics(std::make_unique<web::WebHaptics>());
  // Only the exact value "0" turns drawing off; `_drawn` then stays false, and main sets no
  // handlers for a lost context.
  if (web::PageParameter("render") != "0") {
    if (std::string failed = StartRenderer(e); !failed.empty()) {
      error = "Cannot start the renderer: " + failed;
      return nullptr;
    }
    platform->_drawn = true;
    step("renderer");
    // WebGL2 has no compute shaders: the crowd's animation textures are baked on the CPU at start-up
    // into the page's in-memory file system, instead of shipping megabytes of baked files.
    CharacterAnimationFiles::Prepare(e.Graphics(), e.Assets().Root());
    step("crowd bake");
  }

  if (web::LocalStorage::Available()) {
    platform->_storage = std::make_unique<web::LocalStorage>();
  } else {
    engine::Log::Warning("This browser keeps no storage for the page (a private window?): progress is not saved");
    platform->_storage = std::make_unique<web::MemoryBrowserStorage>();
  }
  e.SetPreferences(web::WebPreferenceStore::Open(*platform->_storage));
  engine::AnalyticsConfig analytics;
  analytics.queueCapacity = web::WebAnalyticsQueue::kBrowserCapacity;
  analytics.collectorUrl = web::PageParameter("analytics");
  // Storage and network are passed by reference out of the heap-allocated platform, so returning
  // the pointer does not move them.
  e.SetAnalytics(std::make_unique<web::WebAnalytics>(*platform->_storage, platform->_network, analytics));
  // Sound: suspended until the player first touches the page.
  e.Audio().SetDevice(std::make_unique<web::WebAudioDevice>());
  return platform;
}

}  // namespace app
