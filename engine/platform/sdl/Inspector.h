#pragma once
/// The desktop inspector: a Dear ImGui window over the game, shown and hidden with F1 (hidden at
/// start). A developer tool only — the game's own UI never uses ImGui, so that it runs on the web.
///
/// Implemented features:
///  [X] frame time: the whole frame and the engine's work, split into the profiler's sections (those
///      the game marks), render (scene), UI and the rest, last frame and mean, with a plot of the
///      recent frames
///  [X] renderer counts: draw calls, batches, instances, the crowd's instances and draws, shadow
///      draws, particles, UI draws
///  [X] stat providers: named rows that the game registers (the crowd by follow state)
///  [X] the scene tree (roots and children, name, active flag); the selected object's transform and
///      components, every declared field read-only (see engine/assets/FieldTextWriter.h)
///  [X] input gating: while shown, what ImGui wants (mouse over a panel, an active item) does not
///      reach the game (see InspectorInputGate.h); hidden, it takes nothing
///
/// Wiring, in the app:
///
///   auto inspector = engine::Inspector::Create(*window, error);           // after the window
///   window->SetEventFilter([&](const SDL_Event& e) { return inspector->Swallows(e); });
///   window->SetKeyHandler([&](int key) { inspector->HandleKey(key); });
///   loop.overlay = [&] { inspector->Draw(engine); };
///
/// Destroy it before the window: its GL objects go while the window's context is current.

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameProfiler.h"
#include "engine/core/Ref.h"
#include "engine/core/StatSink.h"
#include "engine/platform/sdl/InspectorInputGate.h"
#include "engine/render/RenderBackend.h"

union SDL_Event;
struct ImGuiContext;

namespace engine {

class Engine;
class GameObject;
class Component;
class SdlWindow;
class Transform;

class Inspector {
 public:
  /// Starts ImGui on the window's GL context (SDL2 and OpenGL3 backends, GLSL "#version 330");
  /// null with `error` set when a backend does not start.
  static std::unique_ptr<Inspector> Create(SdlWindow& window, std::string& error);
  ~Inspector();
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  bool Shown() const { return _shown; }
  void SetShown(bool shown);
  void Toggle() { SetShown(!_shown); }

  /// For the window's event filter: while shown, ImGui sees the event, and the result says whether
  /// the game must not (see InspectorInputGate.h). Hidden: false, and ImGui sees nothing.
  bool Swallows(const SDL_Event& event);
  /// For the window's key handler: F1 toggles the inspector (true); other keys are not its own.
  bool HandleKey(int sdlKeycode);

  /// Adds a panel of rows under `title`, filled by `provider` each frame the inspector is shown.
  void AddStatProvider(std::string title, StatProvider provider);

  /// Records the frame's figures and, while shown, draws the inspector over the frame (the frame
  /// loop's overlay, after the engine's frame and before the swap).
  void Draw(Engine& engine);

 private:
  /// One frame's times in milliseconds.
  struct FrameSample {
    float interval = 0.0f;  // from the previous frame's overlay to this one's: what the player waits
    float work = 0.0f;      // the engine's frame, from its start to its end
    float scene = 0.0f, ui = 0.0f, rest = 0.0f;
    // The profiler's sections but "Render" (which scene and UI split), in the order they first ran.
    std::vector<FrameProfiler::Section> sections;
  };
  static constexpr size_t kHistory = 120;

  Inspector();
  void Record(Engine& engine);
  void DrawFramePanel();
  void DrawRenderPanel(const RenderStats& stats);
  void DrawStatPanels();
  void DrawScenePanel(Engine& engine);
  void DrawTreeNode(GameObject& object);
  void DrawSelection();
  void DrawComponent(Component& component, int index);

  ImGuiContext* _context = nullptr;
  SdlWindow* _window = nullptr;
  bool _shown = false;
  InspectorInputGate _gate;
  InspectorFocus _panel;     // where the inspector's window was in the last frame
  bool _sdlBackend = false;  // started, so shut down
  bool _glBackend = false;

  struct Provider {
    std::string title;
    StatProvider fill;
    StatSink rows;
  };
  std::vector<Provider> _providers;

  std::array<FrameSample, kHistory> _history{};
  std::array<float, kHistory> _workPlot{};
  size_t _samples = 0;  // how many of the history slots hold frames
  size_t _next = 0;     // the slot the next frame goes to
  RenderStats _previousRenderStats;
  std::chrono::steady_clock::time_point _lastDraw{};

  Ref<GameObject> _selected;
};

}  // namespace engine
