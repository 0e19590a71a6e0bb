#pragma once
/// The game's meshes by name. Every mesh is built in code (engine/render/meshes/), once, the first
/// time any of them is asked for; lookups are safe from any thread.
///
/// Primitives are white (alpha 0) and unit sized, props and buildings stand on y = 0 in metres,
/// characters stand on their feet facing +z, skinned to the humanoid skeleton (see
/// meshes/CharacterMeshes.cpp). MeshRenderer::mesh names one of them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

class MeshLibrary {
 public:
  /// The mesh of that name, or null when there is none (the caller reports the bad name).
  static const MeshData* Find(std::string_view name);
  /// Every name, primitives first, then props, buildings and characters.
  static std::vector<std::string> Names();
};

}  // namespace engine
