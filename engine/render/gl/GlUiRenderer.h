#pragma once
/// Draws the UI: world-space canvases in the 3D scene, then screen-space canvases and the
/// on-screen joystick over it, from the 2D batcher's vertex lists.

#include <string>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace engine::gl {

class GlUiRenderer {
 public:
  explicit GlUiRenderer(Engine& engine) : _engine(engine) {}
  [[nodiscard]] std::string Initialise() { return {}; }
  /// Draws the UI into the bound target of this size; returns the draw calls made.
  int Draw(Scene& scene, int width, int height, const Mat4* viewProjection);

 private:
  Engine& _engine;
};

}  // namespace engine::gl
