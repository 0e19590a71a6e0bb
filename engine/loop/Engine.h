#pragma once
/// The engine: the scene and every service, and the frame loop.
///
/// One frame (Step):
///   0. UI layout: screen-space elements re-placed from their anchors (the screen may have resized);
///   1. input (InputSystem::Update): the frame's pointer events go to the UI, then the on-screen
///      joystick (a pointer the UI takes clicks or blocks, and the joystick never sees it; button
///      looks are set; the clicks wait for step 4), then the sources (keyboard, joystick, game controller, scripts) update the
///      actions;
///   2. pending Start callbacks;
///   3. fixed steps: as many 0.02 s steps as the scaled time owes (at most kMaxFixedStepsPerFrame;
///      a longer backlog is dropped), each running FixedUpdate, then trigger enter/leave;
///   4. the UI's clicks of this frame, then Update;
///   5. tweens, then routines, then real-time delays that are due;
///   6. LateUpdate;
///   7. render (after the UI layout runs again, for what this frame created or moved);
///   8. deferred destruction;
///   9. the frame's audio commands go to the mixer together (AudioSystem::EndFrame).
/// Tests call Step(dt) to drive exact frames with no window and no GL.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AppSettings.h"
#include "engine/core/Event.h"
#include "engine/core/FrameProfiler.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/jobs/JobSystem.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SocialSdk.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderBackend.h"
#include "engine/routines/DelayScheduler.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {

class FontAtlas;

struct EngineOptions {
  JobBackend jobs = DefaultJobBackend();
  int jobThreads = 0;            // 0: the machine's hardware concurrency
  std::optional<uint64_t> seed;  // the engine's random source; from the clock when absent
  std::filesystem::path assetsRoot = "assets";
};

struct FrameStats {
  int64_t frames = 0;
  int64_t fixedSteps = 0;
  int fixedStepsLastFrame = 0;
  int64_t droppedFixedSteps = 0;
};

class Engine {
 public:
  static constexpr int kMaxFixedStepsPerFrame = 8;

  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// Runs one frame of `deltaSeconds` real time.
  void Step(float deltaSeconds);

  Scene& GetScene() { return *_scene; }
  Time& GetTime() { return _time; }
  const Time& GetTime() const { return _time; }
  Random& GetRandom() { return _random; }
  TweenManager& Tweens() { return _tweens; }
  RoutineRunner& Routines() { return _routines; }
  DelayScheduler& Delays() { return _delays; }
  JobSystem& Jobs() { return *_jobs; }
  void SetJobSystem(std::unique_ptr<JobSystem> jobs) { _jobs = std::move(jobs); }
  Physics& GetPhysics() { return _physics; }
  InputSystem& Input() { return _input; }
  Screen& GetScreen() { return _screen; }
  AppSettings& Settings() { return _settings; }
  AssetDatabase& Assets() { return _assets; }
  engine::RenderBackend& RenderBackend() { return *_renderer; }
  void SetRenderBackend(std::unique_ptr<engine::RenderBackend> renderer) { _renderer = std::move(renderer); }
  /// This engine's graphics state: the compute device, render textures, kernels, baked animations.
  GraphicsContext& Graphics() { return _graphics; }
  /// The font UI text is drawn with, once a renderer has loaded one (none headless); the layout
  /// pass measures text with it. Not owned: the renderer clears it before the font goes.
  const FontAtlas* UiFont() const { return _uiFont; }
  void SetUiFont(const FontAtlas* font) { _uiFont = font; }
  const FrameStats& Stats() const { return _stats; }
  /// Time by section of the last frame (see FrameProfiler).
  FrameProfiler& Profiler() { return _profiler; }

  // Platform services. By default: preferences in memory, analytics in memory and the social SDK
  // stand-in; the app puts the desktop backends in place.
  PreferenceStore& Preferences() { return *_preferences; }
  void SetPreferences(std::unique_ptr<PreferenceStore> store) { _preferences = std::move(store); }
  AnalyticsClient& Analytics() { return *_analytics; }
  void SetAnalytics(std::unique_ptr<AnalyticsClient> client) { _analytics = std::move(client); }
  SocialSdk& Social() { return *_social; }
  void SetSocial(std::unique_ptr<SocialSdk> sdk) { _social = std::move(sdk); }
  /// Sound: on the null device until the app opens the platform's (AudioSystem::SetDevice).
  AudioSystem& Audio() { return *_audio; }
  /// Vibration: silent until the app puts the platform's backend in place.
  engine::Haptics& Haptics() { return *_haptics; }
  void SetHaptics(std::unique_ptr<engine::Haptics> haptics) { _haptics = std::move(haptics); }
  /// Raised after any UI button takes a click (its own onClick has run): for a tap's sound.
  Event& ButtonClicked() { return _buttonClicked.event; }

  /// Creates the objects of a template under `parent` (see engine/assets/Instantiator.h).
  GameObject& Instantiate(const Template& source, Transform* parent = nullptr);

  /// The running game's own state of type T (its registries, its single controller): one object
  /// per type and engine, made on first use, kept for the whole run and destroyed after the scene,
  /// so that components can still leave their registries while the scene goes. The engine holds
  /// it without knowing what it is; two engines (two tests, two runs in one process) never share it.
  template <class T>
  T& GameService() {
    for (auto& [type, service] : _gameServices) {
      if (type == std::type_index(typeid(T))) return *static_cast<T*>(service.get());
    }
    _gameServices.emplace_back(std::type_index(typeid(T)), std::make_shared<T>());
    return *static_cast<T*>(_gameServices.back().second.get());
  }

 private:
  Time _time;
  Random _random;
  Screen _screen;
  AppSettings _settings;
  InputSystem _input{_screen, _settings};
  UiPointerHandler _uiPointers{_scene};
  Physics _physics;
  TweenManager _tweens;
  RoutineRunner _routines{_time};
  DelayScheduler _delays{_time};
  std::unique_ptr<JobSystem> _jobs;
  GraphicsContext _graphics;
  std::unique_ptr<engine::RenderBackend> _renderer;
  AssetDatabase _assets;
  std::unique_ptr<PreferenceStore> _preferences;
  std::unique_ptr<AnalyticsClient> _analytics;
  std::unique_ptr<SocialSdk> _social;
  std::unique_ptr<AudioSystem> _audio;
  std::unique_ptr<engine::Haptics> _haptics;
  AnyButtonClicked _buttonClicked;
  FrameStats _stats;
  FrameProfiler _profiler;
  double _fixedAccumulator = 0.0;
  const FontAtlas* _uiFont = nullptr;
  // A few entries, looked up by a short scan. Declared before the scene so that it outlives it.
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> _gameServices;
  std::unique_ptr<Scene> _scene;  // last: destroyed first, while the services still exist
};

}  // namespace engine
