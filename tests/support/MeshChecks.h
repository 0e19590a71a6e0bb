#pragma once
/// Geometry checks shared by the mesh builder and mesh library tests. Each returns an empty
/// string when the mesh passes, else what is wrong, so a failure names the triangle or vertex.

#include <string>

#include "engine/core/Math.h"
#include "engine/render/MeshData.h"

namespace test {

/// The MeshLibrary's mesh of that name; a test failure and an empty mesh when there is none.
const engine::MeshData& LibraryMesh(const std::string& name);

/// Indices in range and three per face, normals of unit length, no face without area, bounds
/// that are those of the vertices, and every face's winding agreeing with its vertex normals.
std::string WellFormedError(const engine::MeshData& mesh);
/// Every face of a convex mesh winds outward, seen from `inside` (a point strictly inside it).
std::string ConvexWindingError(const engine::MeshData& mesh, const engine::Vec3& inside);
/// Every face of a flat mesh faces `facing`.
std::string FacingError(const engine::MeshData& mesh, const engine::Vec3& facing);
/// The front direction of face `face` by the winding rule of MeshData.h (not normalised).
engine::Vec3 FaceDirection(const engine::MeshData& mesh, size_t face);

}  // namespace test
