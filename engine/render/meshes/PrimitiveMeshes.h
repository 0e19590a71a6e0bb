#pragma once
/// The engine's own meshes, which MeshLibrary holds from the start.

#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

/// "Cube", "RoundedCube", "Sphere", "Cylinder", "Cone", "Capsule", "Roof", "Plane", "Quad", "Disc", "Ring".
void AddPrimitiveMeshes(std::vector<MeshData>& out);

}  // namespace engine
