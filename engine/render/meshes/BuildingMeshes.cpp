#include "engine/render/meshes/MeshModels.h"

namespace engine {

void AddBuildingMeshes(std::vector<MeshData>& /*out*/) {}

}  // namespace engine
