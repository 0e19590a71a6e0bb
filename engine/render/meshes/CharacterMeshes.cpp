#include "engine/render/meshes/MeshModels.h"

namespace engine {

void AddCharacterMeshes(std::vector<MeshData>& /*out*/) {}

}  // namespace engine
