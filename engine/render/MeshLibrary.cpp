/*
 * Builds the mesh list once and answers lookups by scanning it. The list never changes afterwards,
 * so a pointer from Find can be kept until static destruction.
 */
#include "engine/render/MeshLibrary.h"

#include "engine/core/Assert.h"
#include "engine/render/meshes/MeshModels.h"

namespace engine {

namespace {

std::vector<MeshData> BuildAll() {
  std::vector<MeshData> meshes;
  AddPrimitiveMeshes(meshes);
  AddPropMeshes(meshes);
  AddBuildingMeshes(meshes);
  AddCharacterMeshes(meshes);
  for (size_t i = 0; i < meshes.size(); ++i) {
    // Compares each pair once. Find returns the first match, so a second mesh of the same name
    // could never be reached.
    for (size_t j = 0; j < i; ++j) {
      ENGINE_ASSERT(meshes[i].name != meshes[j].name, "MeshLibrary: two meshes share a name");
    }
  }
  return meshes;
}

// A function-local static: built on first use, and C++ makes that first use thread-safe.
const std::vector<MeshData>& All() {
  static const std::vector<MeshData> meshes = BuildAll();
  return meshes;
}

}  // namespace

const MeshData* MeshLibrary::Find(std::string_view name) {
  for (const MeshData& mesh : All()) {
    if (mesh.name == name) return &mesh;
  }
  return nullptr;
}

std::vector<std::string> MeshLibrary::Names() {
  std::vector<std::string> names;
  for (const MeshData& mesh : All()) names.push_back(mesh.name);
  return names;
}

}  // namespace engine
