#include "engine/render/gl/GlCrowdAnimation.h"

#include "engine/render/MeshData.h"
#include "engine/render/gl/GlShader.h"

namespace engine::gl {

namespace {

GLuint Upload(const BakedAnimation& a, const std::vector<uint16_t>& texels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, a.width, a.rows, 0, GL_RGBA, GL_HALF_FLOAT, texels.data());
  // texelFetch reads exact texels; the filter only has to make the texture complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return id;
}

// (first row, frames, length) of a clip, or frames 0 when the bake lacks it.
Vec3 ClipUniform(const BakedAnimation& a, const char* name, const BakedClip* fallback) {
  const BakedClip* c = a.FindClip(name);
  if (!c) c = fallback;
  return c ? Vec3(static_cast<float>(c->firstRow), static_cast<float>(c->frames), c->length) : Vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace

GlCrowdAnimation::~GlCrowdAnimation() {
  for (auto& [mesh, u] : _uploaded) {
    glDeleteTextures(1, &u.positions);
    glDeleteTextures(1, &u.normals);
  }
}

void GlCrowdAnimation::Bind(GlShader& shader, const MeshData& mesh) {
  std::shared_ptr<const BakedAnimation> a = _library.Find(mesh.name);
  // A bake made for another vertex count would scramble the mesh: draw it unanimated instead.
  if (!a || a->vertexCount != static_cast<int>(mesh.vertices.size()) || a->clips.empty()) {
    shader.Set("uAnimated", 0.0f);
    return;
  }
  Uploaded& u = _uploaded[mesh.name];
  if (u.animation != a) {
    if (u.positions) glDeleteTextures(1, &u.positions);
    if (u.normals) glDeleteTextures(1, &u.normals);
    u.animation = a;
    u.positions = Upload(*a, a->positions);
    u.normals = Upload(*a, a->normals);
  }
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, u.positions);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, u.normals);
  glActiveTexture(GL_TEXTURE0);
  shader.Set("uAnimPositions", 2);
  shader.Set("uAnimNormals", 3);
  const BakedClip* first = &a->clips.front();
  const Vec3 idle = ClipUniform(*a, "Idle", first);
  shader.Set("uIdleClip", idle);
  shader.Set("uWalkClip", ClipUniform(*a, "Walk", a->FindClip("Idle") ? a->FindClip("Idle") : first));
  shader.Set("uCheerClip", ClipUniform(*a, "Cheer", a->FindClip("Idle") ? a->FindClip("Idle") : first));
  shader.Set("uAnimated", 1.0f);
}

}  // namespace engine::gl
