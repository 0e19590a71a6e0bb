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
#include <thread>
#include <vector>

#include "GameStart.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "Visual/Art/GameArt.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/web/emscripten/WebFrameLoop.h"
#include "engine/platform/web/emscripten/WebPage.h"
#include "web/WebPlatform.h"

namespace {

namespace web = engine::web;

// The page's one engine (never destroyed: the page runs until it is closed), for the functions the
// page's scripts call.
engine::Engine* pageEngine = nullptr;

// What the frames use after main() has returned: on the heap, never freed.
struct PageState {
  explicit PageState(const engine::EngineOptions& options) : engine(options) {}
  engine::Engine engine;
  std::unique_ptr<app::WebPlatform> platform;
  std::vector<double> times, ownTimes;  // the timed frames, whole and less the GPU waits
};

float LeaderCoordinate(float engine::Vec3::*axis) {
  return pageEngine ? Source::Controllers::GameController::PlayerPosition(*pageEngine).*axis : 0.0f;
}

// "mean | p50 | p95 | max" of a frame time series, in ms.
std::string Spread(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const double mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
  return fmt::format("mean {:.3f} | p50 {:.3f} | p95 {:.3f} | max {:.3f}", mean, times[times.size() / 2],
                     times[times.size() * 95 / 100], times.back());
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
  Visual::Art::RegisterGameArt();
  web::LogToBrowserConsole();
#ifdef __wasm_simd128__
  constexpr int kSimd = 1;
#else
  constexpr int kSimd = 0;
#endif
#ifdef __EMSCRIPTEN_PTHREADS__
  constexpr int kThreads = 1;
#else
  constexpr int kThreads = 0;
#endif
  engine::Log::Info(fmt::format("Page build: simd={} threads={}", kSimd, kThreads));
  // Where the start-up's time goes, in ms since the page started loading (shown with the first frame).
  std::string startup = fmt::format("main {:.0f}", emscripten_get_now());
  auto mark = [&startup](const char* step) { startup += fmt::format(", {} {:.0f}", step, emscripten_get_now()); };
  engine::EngineOptions options;
  options.assetsRoot = "/assets";  // the packed assets folder
  // The threads variant's pool: the caller and the 4 workers started with the page, at most one a core.
  if (kThreads) options.jobThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 5u));
  // main() returns once the frame loop is started; the browser then calls the frames.
  auto* page = new PageState(options);
  engine::Engine& e = page->engine;
  pageEngine = &e;
  std::string error;
  page->platform = app::WebPlatform::Open(e, error, mark);
  if (!page->platform) return Fail(error);
  mark("platform");

  // ?autoplay=1 lets an autopilot play: ?autopilot=sighted the one that plays from the screen, else the full one.
  app::Autopilot autopilot = app::Autopilot::None;
  if (web::PageParameter("autoplay") == "1" && !app::ParseAutopilot(web::PageParameter("autopilot"), autopilot)) {
    autopilot = app::Autopilot::Full;
  }
  if (std::string failed = app::StartGame(e, autopilot, nullptr, mark); !failed.empty()) {
    return Fail("Cannot start the game: " + failed);
  }
  // Frames to time, from the address; the first ones (loading, shader warm-up) are left out.
  const std::string framesParameter = web::PageParameter("frames");
  const int timedFrames = std::max(0, std::atoi(framesParameter.c_str()));
  if (!framesParameter.empty() && timedFrames == 0) {
    engine::Log::Warning("?frames=" + framesParameter + " is not a positive number of frames; no frames are timed");
  }
  web::WebFrameLoopOptions loop;
  if (page->platform->Drawn()) {
    // The lost context's objects are let go while every call on them does nothing.
    loop.dropGraphics = [&e] { e.SetRenderBackend(std::make_unique<engine::NullRenderBackend>()); };
    loop.rebuildGraphics = [&e] { return app::WebPlatform::StartRenderer(e); };
  }
  loop.timeGpuWaits = timedFrames > 0;
  loop.afterFrame = [timedFrames, &times = page->times, &ownTimes = page->ownTimes, startup](int frame, double ms,
                                                                                           double gpuWaitMs) {
    if (frame == 1) {
      web::ShowPageReady();
      engine::Log::Info(fmt::format("First frame {:.0f} ms after the page started loading ({}, first frame took {:.0f})",
                                    emscripten_get_now(), startup, ms));
    }
    if (timedFrames == 0 || frame <= 30 || static_cast<int>(times.size()) >= timedFrames) return;
    times.push_back(ms);
    ownTimes.push_back(ms - gpuWaitMs);
    if (static_cast<int>(times.size()) < timedFrames) return;
    // The page's own work is the frame less its waits on the GPU (a software one here, drawing).
    engine::Log::Info("frame ms: " + Spread(times));
    engine::Log::Info("page work ms: " + Spread(ownTimes));
  };
  web::RunWebFrameLoop(e, page->platform->Window(), std::move(loop));
  return 0;
}
