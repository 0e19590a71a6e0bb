#pragma once
/// Draws the scene once per frame. The null backend draws nothing and only counts, so the game
/// runs and is tested with no window and no GL; the GL backend (engine/render/gl) draws it.

#include <filesystem>
#include <string>

namespace engine {

class Scene;

/// What the last frame drew, for the inspector, tests and benchmarks.
struct RenderStats {
  int drawCalls = 0;       // every draw call of the frame, all passes
  int instances = 0;       // mesh instances drawn in the main pass
  int batches = 0;         // instanced batches in the main pass
  int crowdDrawCalls = 0;  // main-pass draws of crowd-material batches
  int crowdInstances = 0;
  int culled = 0;           // renderers left out as wholly outside the camera's view
  long long vertices = 0;   // vertices the main pass drew (each instance's mesh counted)
  int shadowDrawCalls = 0;  // the shadow pass's share of drawCalls
  int particles = 0;
  int uiDrawCalls = 0;
  double sceneMilliseconds = 0.0;  // CPU time spent gathering and drawing the 3D scene
  double uiMilliseconds = 0.0;     // CPU time spent building and drawing the UI
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* Name() const = 0;
  virtual void Render(Scene& scene) = 0;
  virtual const RenderStats& Stats() const { return _stats; }
  /// Saves what the last frame drew as a PNG. The null backend has nothing to save.
  virtual bool SaveScreenshot(const std::filesystem::path& path, std::string& error) {
    error = std::string(Name()) + " renderer draws nothing to save to " + path.string();
    return false;
  }

 protected:
  RenderStats _stats;
};

class NullRenderBackend final : public RenderBackend {
 public:
  const char* Name() const override { return "null"; }
  void Render(Scene& scene) override;
  long FramesRendered() const { return _frames; }

 private:
  long _frames = 0;
};

}  // namespace engine
