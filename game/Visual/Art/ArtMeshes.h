#pragma once
/// The game's models, one function per theme; each appends its finished meshes. GameArt registers
/// them all in the engine's MeshLibrary.

#include <vector>

#include "engine/render/MeshData.h"

namespace Visual::Art {

/// "Tree", "PineTree", "Bush", "Rock", "Fence", "Lamp", "Bench", "Flowers", "Crate", "Car", and
/// "ShadowDisc" under the characters.
void AddPropMeshes(std::vector<engine::MeshData>& out);
/// The building stages: "House1".."House3", "Farm1", "Farm2", "Restaurant1", "Restaurant2",
/// "Hospital1", "MarketStall", "Market".
void AddBuildingMeshes(std::vector<engine::MeshData>& out);
/// "Worker_Builder", "Worker_Cook", "Worker_Medic", "Worker_Farmer", "Leader", and each worker for the
/// distance: "Worker_Builder_Low", "Worker_Cook_Low", "Worker_Medic_Low", "Worker_Farmer_Low".
void AddCharacterMeshes(std::vector<engine::MeshData>& out);

}  // namespace Visual::Art
