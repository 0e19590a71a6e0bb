#pragma once
/// The model code behind MeshLibrary, one function per theme; each appends its finished meshes.

#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

/// "Cube", "RoundedCube", "Sphere", "Cylinder", "Cone", "Capsule", "Roof", "Plane", "Quad", "Disc", "Ring".
void AddPrimitiveMeshes(std::vector<MeshData>& out);
/// "Tree", "PineTree", "Bush", "Rock", "Fence", "Lamp", "Bench", "Flowers", "Crate", "Car".
void AddPropMeshes(std::vector<MeshData>& out);
/// The building stages: "House1".."House3", "Farm1", "Farm2", "Restaurant1", "Restaurant2",
/// "Hospital1", "MarketStall", "Market".
void AddBuildingMeshes(std::vector<MeshData>& out);
/// "Worker_Builder", "Worker_Cook", "Worker_Medic", "Worker_Farmer", "Leader".
void AddCharacterMeshes(std::vector<MeshData>& out);

}  // namespace engine
