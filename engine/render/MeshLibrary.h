#pragma once
// Placeholder until the procedural mesh library lands.
#include <string_view>
#include "engine/render/MeshData.h"
namespace engine {
class MeshLibrary {
 public:
  static const MeshData* Find(std::string_view name);
};
}  // namespace engine
