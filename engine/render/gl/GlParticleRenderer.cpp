/*
 * Gathers the particles of the scene's enabled systems into one instance array, uploads it and
 * draws it with a single instanced call. Initialise must have succeeded before Draw, which expects
 * depth testing to be set up already and leaves blending on for the caller to turn off.
 */
#include "engine/render/gl/GlParticleRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/gl/SceneShaders.h"

namespace engine::gl {

GlParticleRenderer::~GlParticleRenderer() {
  if (_buffer) glDeleteBuffers(1, &_buffer);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

std::string GlParticleRenderer::Initialise() {
  if (std::string e = _shader.Build("Particles", kParticleVertexShader, kParticleFragmentShader); !e.empty()) return e;
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_buffer);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _buffer);
  for (GLuint i = 0; i < 2; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(i * sizeof(Vec4)));
    // Both attributes advance once per instance, so only the vertex index tells a quad's four
    // corners apart.
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  return {};
}

int GlParticleRenderer::Draw(Scene& scene, const Mat4& viewProjection, const Transform& camera, int& count) {
  _instances.clear();
  scene.FindAll(_systems);
  for (ParticleSystem* system : _systems) {
    if (!system->Enabled()) continue;
    for (const auto& p : system->Particles()) {
      _instances.push_back(Instance{Vec4(p.position, p.size), Vec4(p.color.r, p.color.g, p.color.b, p.color.a)});
    }
  }
  // Leaves before any GL state is touched.
  if (_instances.empty()) return 0;
  count += static_cast<int>(_instances.size());
  glBindBuffer(GL_ARRAY_BUFFER, _buffer);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(_instances.size() * sizeof(Instance));
  // Doubling keeps growth rare: 3200 bytes reserve the minimum of 16384, and 19200 bytes reserve
  // 38400.
  if (bytes > _capacity) _capacity = std::max<GLsizeiptr>(bytes * 2, 16 * 1024);
  // Fresh storage each frame, so the driver need not wait for draws still reading the old
  // contents.
  glBufferData(GL_ARRAY_BUFFER, _capacity, nullptr, GL_STREAM_DRAW);
  BufferSubData(GL_ARRAY_BUFFER, 0, bytes, _instances.data());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Particles are still tested against the scene's depth but do not hide one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  _shader.Use();
  _shader.Set("uViewProjection", viewProjection);
  _shader.Set("uCameraRight", camera.Right());
  _shader.Set("uCameraUp", camera.Up());
  glBindVertexArray(_vao);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(_instances.size()));
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  return 1;
}

}  // namespace engine::gl
