/*
 * Builds the services and the scene, runs frames one at a time, and tears the whole down in order.
 * The constructor registers some services with the scene, which is how components such as
 * colliders reach them. Step feeds the clock first, then settles input, physics and game callbacks
 * before drawing, and removes destroyed objects after the render.
 */
#include "engine/loop/Engine.h"

#include <algorithm>

#include "engine/assets/Instantiator.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Engine::Engine(EngineOptions options)
    : _jobs(CreateJobSystem(options.jobs, options.jobThreads)),
      _renderer(std::make_unique<NullRenderBackend>()),
      _assets(options.assetsRoot),
      _preferences(std::make_unique<MemoryPreferenceStore>()),
      _analytics(std::make_unique<MemoryAnalytics>()),
      _social(std::make_unique<LocalSocialSdk>(_delays)),
      _audio(std::make_unique<AudioSystem>()),
      _haptics(std::make_unique<engine::Haptics>()),
      _scene(std::make_unique<Scene>(*this)) {
  if (options.seed) _random.Seed(*options.seed);
  _scene->ProvideService(_physics);
  _scene->ProvideService(_input);
  _scene->ProvideService(_screen);
  _scene->ProvideService(_time);
  _scene->ProvideService(_random);
  _scene->ProvideService(_uiFont);
  _scene->ProvideService(_buttonClicked);
  _scene->ProvideService(_routines);
  _input.AddPointerHandler(_uiPointers, InputSystem::kUiPointerOrder);
}

Engine::~Engine() {
  // Colliders unregister through the scene's Physics service as they are disabled, so the objects
  // go while the scene still exists. Analytics shuts down afterwards, so events sent during
  // teardown still reach it.
  _scene->DestroyAllNow();
  _scene.reset();
  _analytics->Shutdown();
}

GameObject& Engine::Instantiate(const Template& source, Transform* parent) {
  return engine::Instantiate(*_scene, source, parent);
}

void Engine::Step(float deltaSeconds) {
  _profiler.BeginFrame();
  _time.BeginFrame(deltaSeconds);
  RectTransform::LayoutAll(*_scene);
  _input.Update(_time.RealTime());
  _scene->RunPendingStarts();

  // Fixed steps. The accumulator is a double, and a step is due within a small tolerance, so that
  // a 0.02 s frame gives exactly one step although 0.02f is slightly below 0.02.
  constexpr double kTolerance = 1e-6;
  _fixedAccumulator += _time.DeltaTime();
  int steps = 0;
  while (_fixedAccumulator + kTolerance >= Time::kFixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    _fixedAccumulator -= Time::kFixedDeltaTime;
    ++steps;
    _time.SetInFixedStep(true);
    _scene->RunFixedUpdate();
    _physics.Step();
    _time.SetInFixedStep(false);
    // Objects created during a fixed step get their Start before the next step or Update.
    _scene->RunPendingStarts();
  }
  // Only whole steps are dropped: with 0.25 s accumulated, eight steps leave 0.09, four more are
  // counted as dropped, and 0.01 carries over.
  if (_fixedAccumulator + kTolerance >= Time::kFixedDeltaTime) {
    int64_t dropped = static_cast<int64_t>((_fixedAccumulator + kTolerance) / Time::kFixedDeltaTime);
    _stats.droppedFixedSteps += dropped;
    _fixedAccumulator -= dropped * static_cast<double>(Time::kFixedDeltaTime);
  }
  // The tolerance can run a step slightly early and leave a tiny negative remainder.
  _fixedAccumulator = std::max(0.0, _fixedAccumulator);
  _stats.fixedSteps += steps;
  _stats.fixedStepsLastFrame = steps;

  _uiPointers.RaiseClicks();
  _scene->RunUpdate();
  _tweens.Update(_time.DeltaTime(), _time.UnscaledDeltaTime());
  _routines.Tick();
  _delays.Tick();
  _scene->RunLateUpdate();
  {
    ProfileScope render(_profiler, "Render");
    RectTransform::LayoutAll(*_scene);
    _renderer->Render(*_scene);
  }
  _scene->FlushDestroyed();
  _audio->EndFrame();
  ++_stats.frames;
  _profiler.EndFrame();
}

}  // namespace engine
