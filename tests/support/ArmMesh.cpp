/*
 * Builds the four-bone skeleton and the mesh skinned to it, fresh on each call, so tests share no
 * state.
 */
#include "support/ArmMesh.h"

#include "engine/animation/Skeleton.h"

namespace test {

using engine::Vec3;

std::shared_ptr<engine::MeshData> ArmMesh() {
  auto skeleton = std::make_shared<engine::Skeleton>();
  // Positions are relative to the parent: three steps of 1 along x put Tip at x = 3.
  skeleton->Add("Root", "", Vec3(0));
  skeleton->Add("Arm", "Root", Vec3(1, 0, 0));
  skeleton->Add("Hand", "Arm", Vec3(1, 0, 0));
  skeleton->Add("Tip", "Hand", Vec3(1, 0, 0));
  auto mesh = std::make_shared<engine::MeshData>();
  mesh->name = "Arm";
  const Vec3 positions[] = {{0.5f, 0, 0}, {1.5f, 0, 0}, {2.5f, 0, 0}, {1.5f, 0, 0}};
  for (const Vec3& p : positions) mesh->vertices.push_back({p, Vec3(0, 1, 0), {}, {}});
  mesh->indices = {0, 1, 2, 1, 2, 3};
  mesh->boneWeights.resize(4);
  // Only the first bone is set here; the weights keep what a fresh entry holds.
  for (uint8_t v = 0; v < 3; ++v) mesh->boneWeights[v].bones[0] = v;
  mesh->boneWeights[3].bones = {0, 1, 2, 3};
  mesh->boneWeights[3].weights = {0.1f, 0.2f, 0.3f, 0.4f};
  mesh->tangents.assign(4, engine::Vec4(1, 0, 0, -1));
  mesh->bindPoses = skeleton->BindPoses();
  mesh->skeleton = skeleton;
  return mesh;
}

}  // namespace test
