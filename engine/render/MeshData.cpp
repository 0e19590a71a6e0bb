/*
 * Fits an axis-aligned box around the vertex positions in one pass; a mesh without vertices gets a
 * zero box.
 */
#include "engine/render/MeshData.h"

#include <algorithm>

namespace engine {

void MeshData::ComputeBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vec3(0.0f);
    return;
  }
  // Starting from a real vertex keeps the origin out of the box.
  boundsMin = boundsMax = vertices.front().position;
  for (const MeshVertex& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

}  // namespace engine
