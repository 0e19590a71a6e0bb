#include "engine/render/LevelOfDetail.h"

#include <algorithm>

#include "engine/render/MeshData.h"

namespace engine {

void LevelOfDetail::SetView(const Mat4& m) {
  // Rows of the view-projection (glm is column-major).
  _vertical = Vec4(m[0][1], m[1][1], m[2][1], m[3][1]);
  _depth = Vec4(m[0][3], m[1][3], m[2][3], m[3][3]);
}

float LevelOfDetail::ScreenHeight(const Vec3& centre, float radius) const {
  const float w = glm::dot(Vec3(_depth), centre) + _depth.w;
  if (w <= radius * glm::length(Vec3(_depth))) return 1.0f;
  // Clip y spans [-w, w] over the view's height; a length across the view scales by the vertical
  // row's length (the projection's focal factor).
  return radius * glm::length(Vec3(_vertical)) / w;
}

const MeshData& LevelOfDetail::Choose(const MeshData& mesh, const MeshData& low, float below,
                                      const Mat4& model) const {
  const Vec3 centre = Vec3(model * Vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1.0f));
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const float radius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f * scale;
  return ScreenHeight(centre, radius) < below ? low : mesh;
}

}  // namespace engine
