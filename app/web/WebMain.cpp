// The Tradesfolk page: the game in the browser's canvas. It starts like the desktop game, on the web
// backends: WebGL2, touch and mouse, the profile and analytics queue in browser storage, uploads with
// fetch. The page's address can ask for:
//   ?autoplay=1          the autopilot plays
//   ?analytics=<url>     the collector that analytics events are sent to (else they stay queued)
//   ?frames=<n>          after n frames, log the frames' times (for bench/web_bench.sh)
//   ?render=0            no drawing (the engine's null renderer): the game's frame alone, as headless
// Whatever stops the game (no WebGL2, a file that does not load) is shown on the page.

#include <emscripten.h>

#include <cstdlib>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "CharacterAnimationFiles.h"
#include "GameStart.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/web/WebAnalytics.h"
#include "engine/platform/web/WebPreferenceStore.h"
#include "engine/platform/web/emscripten/FetchNetwork.h"
#include "engine/platform/web/emscripten/LocalStorage.h"
#include "engine/platform/web/emscripten/WebAudioDevice.h"
#include "engine/platform/web/emscripten/WebFrameLoop.h"
#include "engine/platform/web/emscripten/WebHaptics.h"
#include "engine/platform/web/emscripten/WebPage.h"
#include "engine/platform/web/emscripten/WebWindow.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace {

namespace web = engine::web;

// The page's one engine (it lives on main's stack for as long as the page is open), for the
// functions the page's scripts call.
engine::Engine* pageEngine = nullptr;

float LeaderCoordinate(float engine::Vec3::*axis) {
  return pageEngine ? Source::Controllers::GameController::PlayerPosition(*pageEngine).*axis : 0.0f;
}

int Fail(const std::string& message) {
  web::ShowPageError(message);
  return 1;
}

}  // namespace

/// The leader's position on the ground, for the page's scripts (and its tests): x and z, in metres.
extern "C" EMSCRIPTEN_KEEPALIVE float TradesfolkLeaderX() { return LeaderCoordinate(&engine::Vec3::x); }
extern "C" EMSCRIPTEN_KEEPALIVE float TradesfolkLeaderZ() { return LeaderCoordinate(&engine::Vec3::z); }
/// 1 while the leader follows the joystick, 0 while a tutorial panel holds it (or before the level runs).
extern "C" EMSCRIPTEN_KEEPALIVE int TradesfolkLeaderCanMove() {
  if (!pageEngine) return 0;
  const auto* player = Source::Controllers::GameController::GetPlayerController(*pageEngine);
  return player && player->canMove ? 1 : 0;
}

int main() {
  web::LogToBrowserConsole();
  engine::EngineOptions options;
  options.assetsRoot = "/assets";  // the packed assets folder
  // Everything below lives on main's stack for as long as the page is open: the frame loop never
  // returns to main.
  engine::Engine e(options);
  pageEngine = &e;
  std::string error;
  std::unique_ptr<web::WebWindow> window = web::WebWindow::Create(web::WebWindowOptions{}, error);
  if (!window) return Fail("Tradesfolk needs WebGL2, and " + error + ".");
  window->UpdateScreen(e);
  e.SetHaptics(std::make_unique<web::WebHaptics>());
  if (web::PageParameter("render") != "0") {
    auto backend = std::make_unique<engine::gl::GlRenderBackend>(e);
    if (std::string failed = backend->Initialise(); !failed.empty())
      return Fail("Cannot start the renderer: " + failed);
    e.SetRenderBackend(std::move(backend));
    // WebGL2 has no compute shaders: the crowd's animation textures are baked on the CPU at start-up
    // into the page's in-memory file system, instead of shipping megabytes of baked files.
    CharacterAnimationFiles::Prepare(e.Graphics(), e.Assets().Root());
  }

  std::unique_ptr<web::BrowserStorage> storage;
  if (web::LocalStorage::Available()) {
    storage = std::make_unique<web::LocalStorage>();
  } else {
    engine::Log::Warning("This browser keeps no storage for the page (a private window?): progress is not saved");
    storage = std::make_unique<web::MemoryBrowserStorage>();
  }
  web::FetchNetwork network;
  e.SetPreferences(web::WebPreferenceStore::Open(*storage));
  web::WebAnalyticsConfig analytics;
  analytics.collectorUrl = web::PageParameter("analytics");
  e.SetAnalytics(std::make_unique<web::WebAnalytics>(*storage, network, analytics));
  // Sound: suspended until the player first touches the page.
  e.Audio().SetDevice(std::make_unique<web::WebAudioDevice>());

  // ?autoplay=1 lets an autopilot play: ?autopilot=sighted the one that plays from the screen, else the full one.
  app::Autopilot autopilot = app::Autopilot::None;
  if (web::PageParameter("autoplay") == "1" && !app::ParseAutopilot(web::PageParameter("autopilot"), autopilot)) {
    autopilot = app::Autopilot::Full;
  }
  if (std::string failed = app::StartGame(e, autopilot); !failed.empty()) {
    return Fail("Cannot start the game: " + failed);
  }
  // Frames to time, from the address; the first ones (loading, shader warm-up) are left out.
  const std::string framesParameter = web::PageParameter("frames");
  const int timedFrames = std::max(0, std::atoi(framesParameter.c_str()));
  if (!framesParameter.empty() && timedFrames == 0) {
    engine::Log::Warning("?frames=" + framesParameter + " is not a positive number of frames; no frames are timed");
  }
  std::vector<double> times;
  web::WebFrameLoopOptions loop;
  loop.afterFrame = [timedFrames, &times](int frame, double ms) {
    if (frame == 1) {
      web::ShowPageReady();
      engine::Log::Info(fmt::format("First frame {:.0f} ms after the page started loading", emscripten_get_now()));
    }
    if (timedFrames == 0 || frame <= 30 || static_cast<int>(times.size()) >= timedFrames) return;
    times.push_back(ms);
    if (static_cast<int>(times.size()) < timedFrames) return;
    std::vector<double> s = times;
    std::sort(s.begin(), s.end());
    const double mean = std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size());
    engine::Log::Info(fmt::format("frame ms: mean {:.3f} | p50 {:.3f} | p95 {:.3f} | max {:.3f}", mean, s[s.size() / 2],
                                  s[s.size() * 95 / 100], s.back()));
  };
  web::RunWebFrameLoop(e, *window, std::move(loop));
}
