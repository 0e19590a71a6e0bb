// The unit primitives: white, alpha 0, sized so that a transform's scale is the object's size.

#include "engine/render/MeshBuilder.h"
#include "engine/render/meshes/PrimitiveMeshes.h"

namespace engine {

namespace {

template <class Shape>
MeshData Make(const char* name, Shape shape) {
  MeshBuilder b(name);
  shape(b);
  return b.Build();
}

}  // namespace

void AddPrimitiveMeshes(std::vector<MeshData>& out) {
  out.push_back(Make("Cube", [](MeshBuilder& b) { b.Box(Vec3(0.0f), Vec3(1.0f)); }));
  out.push_back(Make("RoundedCube", [](MeshBuilder& b) { b.BevelBox(Vec3(0.0f), Vec3(1.0f), 0.12f); }));
  out.push_back(Make("Sphere", [](MeshBuilder& b) { b.Sphere(Vec3(0.0f), Vec3(0.5f), Shading::Smooth, 16, 12); }));
  out.push_back(Make("Cylinder", [](MeshBuilder& b) { b.Cylinder({0, -1, 0}, 0.5f, 2.0f, 16, Shading::Smooth); }));
  out.push_back(Make("Cone", [](MeshBuilder& b) { b.Cone({0, 0, 0}, 0.5f, 1.0f, 16, Shading::Smooth); }));
  out.push_back(Make("Capsule", [](MeshBuilder& b) { b.Capsule(Vec3(0.0f), 0.5f, 2.0f, 16, 12); }));
  out.push_back(Make("Roof", [](MeshBuilder& b) { b.Gable({0, 0, 0}, Vec3(1.0f)); }));
  // The ground: uv spans the whole plane once.
  out.push_back(Make("Plane", [](MeshBuilder& b) { b.Quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}); }));
  // Faces a camera looking along +z: uv (0, 0) at its bottom left as that camera sees it.
  out.push_back(Make("Quad", [](MeshBuilder& b) {
    b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0});
  }));
  out.push_back(Make("Disc", [](MeshBuilder& b) { b.Disc(Vec3(0.0f), 0.5f, 32); }));
  out.push_back(Make("Ring", [](MeshBuilder& b) { b.Ring(Vec3(0.0f), 0.5f, 0.4f, 32); }));
}

}  // namespace engine
