#pragma once
/// A mesh on the CPU: what procedural meshes are built into and what the GL backend uploads.
///
/// Conventions: left-handed world, y up, +z forward, metres. A triangle (a, b, c) is front-facing
/// when glm::cross(c - a, b - a) points out of the surface (the renderer culls back faces with
/// GL's default counter-clockwise front faces under our left-handed view).
///
/// Vertex colour: rgb is the surface's own colour (multiplied by the material colour), and alpha
/// marks where the material's tint applies on character meshes (255: tinted cloth, 0: keep the
/// vertex colour). Character meshes are skinned: their side arrays below give each vertex its bones.

#include <array>
#include <cstdint>
#include <memory>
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

/// Up to four bones that move a vertex, with weights summing to 1 (unused slots weigh 0).
struct BoneWeight {
  std::array<uint8_t, 4> bones{0, 0, 0, 0};
  std::array<float, 4> weights{1.0f, 0.0f, 0.0f, 0.0f};
};

class Skeleton;

struct MeshData {
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, three per face
  Vec3 boundsMin{0.0f};
  Vec3 boundsMax{0.0f};

  // Skinned meshes only (empty otherwise): one tangent (xyz, w = handedness) and one BoneWeight per
  // vertex, the bones they index and each bone's bind pose (model to bone space at rest).
  std::vector<Vec4> tangents;
  std::vector<BoneWeight> boneWeights;
  std::shared_ptr<const Skeleton> skeleton;
  std::vector<Mat4> bindPoses;

  /// Bumped whenever the vertices change after the mesh was first drawn (a skinned pose each frame),
  /// so the renderer uploads them again.
  uint32_t version = 0;

  bool IsSkinned() const { return skeleton != nullptr && !boneWeights.empty(); }

  /// Recomputes boundsMin/boundsMax from the vertices.
  void ComputeBounds();
};

}  // namespace engine
