// Skinned mesh renderers: bones become transforms under the object, and BakeMesh deforms the mesh
// by linear blend skinning with up to four weights a vertex. A four-bone arm, posed by hand, has
// answers worked out on paper.

#include <gtest/gtest.h>

#include "engine/animation/Skeleton.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "support/ArmMesh.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec3;

class SkinnedMeshRendererTest : public test::SceneFixture {
 protected:
  engine::SkinnedMeshRenderer& Make(engine::GameObject& o) {
    auto& r = o.AddComponent<engine::SkinnedMeshRenderer>();
    r.SetSharedMesh(mesh.get());
    return r;
  }
  void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_LT(glm::distance(a, b), 1e-5f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
  }

  std::shared_ptr<engine::MeshData> mesh = test::ArmMesh();
};

TEST_F(SkinnedMeshRendererTest, CreatesTheBonesItDoesNotFindAtTheirBindPose) {
  engine::GameObject& character = Spawn("Character");
  engine::GameObject& root = Spawn("Root", &character);
  root.GetTransform().SetLocalPosition(Vec3(0, 5, 0));  // found, so left where it is
  auto& r = Make(character);
  ASSERT_EQ(r.Bones().size(), 4u);
  EXPECT_EQ(r.Bones()[0], &root.GetTransform());
  EXPECT_EQ(r.Bones()[3]->GetGameObject().Name(), "Tip");
  EXPECT_EQ(r.Bones()[3]->Parent(), r.Bones()[2]);
  EXPECT_EQ(r.Bones()[2]->LocalPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(root.GetTransform().ChildCount(), 1u);
}

TEST_F(SkinnedMeshRendererTest, AtTheBindPoseTheBakedMeshIsTheMeshWhereverTheObjectStands) {
  engine::GameObject& character = Spawn("Character");
  character.GetTransform().SetPosition(Vec3(10, 0, -3));
  character.GetTransform().SetRotation(engine::QuatFromEuler(Vec3(0, 70, 0)));
  auto& r = Make(character);
  engine::MeshData baked;
  r.BakeMesh(baked);
  ASSERT_EQ(baked.vertices.size(), 4u);
  EXPECT_EQ(baked.indices, mesh->indices);
  for (size_t v = 0; v < 4; ++v) {
    ExpectNear(baked.vertices[v].position, mesh->vertices[v].position, "position");
    ExpectNear(baked.vertices[v].normal, mesh->vertices[v].normal, "normal");
  }
}

TEST_F(SkinnedMeshRendererTest, BlendsTheBoneMatricesByTheVertexWeights) {
  engine::GameObject& character = Spawn("Character");
  auto& r = Make(character);
  // The arm turns 90° about z: everything from the elbow out points up.
  r.Bones()[1]->SetLocalRotation(engine::QuatFromEuler(Vec3(0, 0, 90)));
  engine::MeshData baked;
  r.BakeMesh(baked);
  ExpectNear(baked.vertices[0].position, Vec3(0.5f, 0, 0), "on the root");
  ExpectNear(baked.vertices[1].position, Vec3(1, 0.5f, 0), "on the arm");
  ExpectNear(baked.vertices[2].position, Vec3(1, 1.5f, 0), "on the hand");
  // 0.1 × the root's (1.5, 0, 0) + 0.9 × (1, 0.5, 0), where the other three bones all put it.
  ExpectNear(baked.vertices[3].position, Vec3(1.05f, 0.45f, 0), "on four bones");
  ExpectNear(baked.vertices[1].normal, Vec3(-1, 0, 0), "a normal turns with its bone");
  ExpectNear(Vec3(baked.tangents[1]), Vec3(0, 1, 0), "so does a tangent");
  EXPECT_EQ(baked.tangents[1].w, -1.0f) << "the tangent's handedness is kept";
}

}  // namespace
