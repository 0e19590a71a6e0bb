#pragma once
/// Draws the scene once per frame. The null backend draws nothing and only counts, so the game
/// runs and is tested with no window and no GL.

namespace engine {

class Scene;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* Name() const = 0;
  virtual void Render(Scene& scene) = 0;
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
