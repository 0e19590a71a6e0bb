#pragma once
/// The crowd's baked animations on the GPU: for a crowd batch's mesh, the engine's BakedAnimationLibrary's
/// positions and normals uploaded once as two RGBA16F textures (re-uploaded when the library gets a
/// new bake of that mesh), bound to texture units 2 and 3 with the rows of idle, walk and cheer.
/// A mesh without a bake (one posed by CPU skinning) is drawn from its vertices.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/BakedAnimation.h"
#include "engine/render/gl/Gl.h"

namespace engine {
struct MeshData;
}

namespace engine::gl {

class GlShader;

class GlCrowdAnimation {
 public:
  explicit GlCrowdAnimation(const BakedAnimationLibrary& library) : _library(library) {}
  ~GlCrowdAnimation();
  GlCrowdAnimation(const GlCrowdAnimation&) = delete;
  GlCrowdAnimation& operator=(const GlCrowdAnimation&) = delete;

  /// Sets the crowd shader's animation uniforms (and textures) for a batch of `mesh`.
  void Bind(GlShader& shader, const MeshData& mesh);

 private:
  struct Uploaded {
    std::shared_ptr<const BakedAnimation> animation;
    GLuint positions = 0, normals = 0;
  };
  const BakedAnimationLibrary& _library;
  std::unordered_map<std::string, Uploaded> _uploaded;
};

}  // namespace engine::gl
