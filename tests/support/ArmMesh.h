#pragma once
/// A small skinned mesh for tests that need one: a chain of four bones along +x (Root at the
/// origin, Arm at x = 1, Hand at x = 2, Tip at x = 3, all unrotated) and four vertices on the
/// x axis with normals +y and tangents (1, 0, 0, -1): vertex 0 at x = 0.5 on Root, 1 at 1.5 on Arm,
/// 2 at 2.5 on Hand, and 3 at 1.5 weighing 0.1, 0.2, 0.3 and 0.4 on the four bones. Answers to a
/// pose can be worked out on paper.

#include <memory>

#include "engine/render/MeshData.h"

namespace test {

std::shared_ptr<engine::MeshData> ArmMesh();

}  // namespace test
