#include "engine/render/MeshLibrary.h"
namespace engine {
const MeshData* MeshLibrary::Find(std::string_view name) {
  static MeshData cube = [] {
    MeshData m;
    m.name = "Cube";
    const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& normal : n) {
      Vec3 u = std::abs(normal.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
      Vec3 v = glm::cross(normal, u);
      uint32_t base = static_cast<uint32_t>(m.vertices.size());
      for (int i = 0; i < 4; ++i) {
        Vec2 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f);
        m.vertices.push_back(MeshVertex{normal * 0.5f + u * c.x + v * c.y, normal, Vec2(0), Color32{255, 255, 255, 0}});
      }
      uint32_t a = base, b = base + 1, c = base + 2, d = base + 3;
      m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
    m.ComputeBounds();
    return m;
  }();
  (void)name;
  return &cube;
}
}  // namespace engine
