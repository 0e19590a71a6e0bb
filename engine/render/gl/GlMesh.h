#pragma once
/// A mesh uploaded to the GPU: one vertex array with the vertex attributes (locations 0-3) and
/// the index buffer. Instance attributes are bound per draw from the frame's instance buffer.

#include "engine/render/MeshData.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

class GlMesh {
 public:
  explicit GlMesh(const MeshData& data);
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  /// Uploads the vertices and indices again (a mesh whose version changed).
  void Update(const MeshData& data);
  uint32_t Version() const { return _version; }
  void Bind() const { glBindVertexArray(_vao); }
  GLsizei IndexCount() const { return _indexCount; }

 private:
  GLuint _vao = 0, _vbo = 0, _ibo = 0;
  GLsizei _indexCount = 0;
  uint32_t _version = 0;
};

}  // namespace engine::gl
