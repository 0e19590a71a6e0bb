#pragma once
/// A mesh on the CPU: what procedural meshes are built into and what the GL backend uploads.
///
/// Conventions: left-handed world, y up, +z forward, metres. A triangle (a, b, c) is front-facing
/// when glm::cross(c - a, b - a) points out of the surface (the renderer culls back faces with
/// GL's default counter-clockwise front faces under our left-handed view).
///
/// Vertex colour: rgb is the surface's own colour (multiplied by the material colour), and alpha
/// marks where the material's tint applies on character meshes (255: tinted cloth, 0: keep the
/// vertex colour). uv.x, uv.y on character meshes carry the animated part and its pivot height.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec2 uv{0.0f};
  Color32 color{255, 255, 255, 255};
};

struct MeshData {
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, three per face
  Vec3 boundsMin{0.0f};
  Vec3 boundsMax{0.0f};

  /// Recomputes boundsMin/boundsMax from the vertices.
  void ComputeBounds();
};

}  // namespace engine
