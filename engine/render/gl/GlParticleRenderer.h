#pragma once
/// Draws every playing particle system's particles as camera-facing quads, one instanced draw
/// call for all of them, blended over the scene without writing depth.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlShader.h"

namespace engine {
class ParticleSystem;
class Scene;
class Transform;
}  // namespace engine

namespace engine::gl {

class GlParticleRenderer {
 public:
  GlParticleRenderer() = default;
  ~GlParticleRenderer();
  GlParticleRenderer(const GlParticleRenderer&) = delete;
  GlParticleRenderer& operator=(const GlParticleRenderer&) = delete;

  [[nodiscard]] std::string Initialise();
  /// Draws the particles; returns the number of draw calls and adds the particles drawn to `count`.
  int Draw(Scene& scene, const Mat4& viewProjection, const Transform& camera, int& count);

 private:
  struct Instance {
    Vec4 positionSize;
    Vec4 color;
  };
  GlShader _shader;
  GLuint _vao = 0, _buffer = 0;
  GLsizeiptr _capacity = 0;
  std::vector<Instance> _instances;
  std::vector<ParticleSystem*> _systems;  // this frame's, storage reused
};

}  // namespace engine::gl
