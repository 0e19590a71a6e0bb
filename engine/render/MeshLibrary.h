#pragma once
/// Meshes by name: MeshRenderer::mesh and SkinnedMeshRenderer::mesh name one of them. The engine
/// brings its unit primitives (engine/render/meshes/PrimitiveMeshes.h); a program adds its own
/// models at start, before any template that names them loads. Lookups and registration are safe
/// from any thread, and a mesh once found stays where it is for the rest of the run.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

class MeshLibrary {
 public:
  /// Adds `mesh` under its name. A second mesh of a name already taken is a programming error.
  static void Register(MeshData mesh);
  /// The mesh of that name, or null when there is none (the caller reports the bad name).
  static const MeshData* Find(std::string_view name);
  /// Every name in the order registered, the primitives first.
  static std::vector<std::string> Names();
};

}  // namespace engine
