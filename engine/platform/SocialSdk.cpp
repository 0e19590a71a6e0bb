#include "engine/platform/SocialSdk.h"

#include <memory>

#include "engine/routines/DelayScheduler.h"

namespace engine {

void LocalSocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide) {
  ++_initCalls;
  _onHide = std::move(onHide);
  // The stand-in outlives nothing it schedules: the engine owns both it and the scheduler.
  _delays.InvokeDelayed(0.0, [this, done = std::move(onInitComplete)] {
    _initialized = !_initFails;
    if (done) done();
  });
}

void LocalSocialSdk::SimulateGameShown(bool shown) {
  if (_onHide) _onHide(shown);
}

}  // namespace engine
