/*
 * Turns the geometry of a mesh into a verdict in words, empty when there is nothing to report.
 * FaceDirection supplies the winding direction that the three checks compare with vertex normals,
 * an inner point or a given direction. Only WellFormedError tests the index range, so a mesh with
 * doubtful indices has to pass it before the others read its vertices.
 */
#include "support/MeshChecks.h"

#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/render/MeshLibrary.h"

namespace test {

const engine::MeshData& LibraryMesh(const std::string& name) {
  const engine::MeshData* mesh = engine::MeshLibrary::Find(name);
  EXPECT_NE(mesh, nullptr) << name;
  // Static, because the function returns a reference that must outlive the call; EXPECT_NE records
  // the failure but lets the test run on.
  static const engine::MeshData empty;
  return mesh ? *mesh : empty;
}

using engine::Vec3;

Vec3 FaceDirection(const engine::MeshData& mesh, size_t face) {
  const Vec3& a = mesh.vertices[mesh.indices[3 * face]].position;
  const Vec3& b = mesh.vertices[mesh.indices[3 * face + 1]].position;
  const Vec3& c = mesh.vertices[mesh.indices[3 * face + 2]].position;
  // For a = (0,0,0), b = (1,0,0), c = (0,0,1) this gives (0,1,0). Its length is twice the
  // triangle's area.
  return glm::cross(c - a, b - a);
}

std::string WellFormedError(const engine::MeshData& mesh) {
  if (mesh.vertices.empty() || mesh.indices.empty()) return mesh.name + " is empty";
  if (mesh.indices.size() % 3 != 0) {
    return fmt::format("{}: {} indices, not whole triangles", mesh.name, mesh.indices.size());
  }
  for (size_t i = 0; i < mesh.indices.size(); ++i) {
    if (mesh.indices[i] >= mesh.vertices.size()) {
      return fmt::format("{}: index {} is {}, past the {} vertices", mesh.name, i, mesh.indices[i],
                         mesh.vertices.size());
    }
  }
  Vec3 low = mesh.vertices[0].position, high = low;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const engine::MeshVertex& v = mesh.vertices[i];
    const float length = glm::length(v.normal);
    // The negated comparison also catches NaN, for which every ordered comparison is false.
    if (!(std::abs(length - 1.0f) < 1e-4f)) {
      return fmt::format("{}: vertex {} has a normal of length {}", mesh.name, i, length);
    }
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  // No tolerance here: the stored bounds must equal the extremes exactly.
  if (low != mesh.boundsMin || high != mesh.boundsMax) return mesh.name + ": the bounds are not those of its vertices";
  for (size_t f = 0; f < mesh.indices.size() / 3; ++f) {
    const Vec3 direction = FaceDirection(mesh, f);
    if (!(glm::length(direction) > 1e-10f)) return fmt::format("{}: face {} has no area", mesh.name, f);
    for (int corner = 0; corner < 3; ++corner) {
      const Vec3& n = mesh.vertices[mesh.indices[3 * f + corner]].normal;
      if (!(glm::dot(n, direction) > 0.0f)) {
        return fmt::format("{}: face {} winds against the normal of its corner {}", mesh.name, f, corner);
      }
    }
  }
  return {};
}

std::string ConvexWindingError(const engine::MeshData& mesh, const Vec3& inside) {
  for (size_t f = 0; f < mesh.indices.size() / 3; ++f) {
    const Vec3 centre = (mesh.vertices[mesh.indices[3 * f]].position + mesh.vertices[mesh.indices[3 * f + 1]].position +
                         mesh.vertices[mesh.indices[3 * f + 2]].position) /
                        3.0f;
    // Zero fails too, so a face whose plane passes through `inside` is reported.
    if (!(glm::dot(FaceDirection(mesh, f), centre - inside) > 0.0f)) {
      return fmt::format("{}: face {} at ({}, {}, {}) faces inward", mesh.name, f, centre.x, centre.y, centre.z);
    }
  }
  return {};
}

std::string FacingError(const engine::MeshData& mesh, const Vec3& facing) {
  for (size_t f = 0; f < mesh.indices.size() / 3; ++f) {
    const Vec3 direction = glm::normalize(FaceDirection(mesh, f));
    // A face without area normalises to NaN and fails here. 0.999 allows a tilt of about 2.5
    // degrees.
    if (!(glm::dot(direction, facing) > 0.999f)) {
      return fmt::format("{}: face {} does not face the expected way", mesh.name, f);
    }
  }
  return {};
}

}  // namespace test
