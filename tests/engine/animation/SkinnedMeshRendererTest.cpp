// Skinned mesh renderers: bones become transforms under the object, and BakeMesh deforms the mesh
// by linear blend skinning with up to four weights a vertex. A four-bone arm, posed by hand, has
// answers worked out on paper; the shipped characters must be skinned completely.

#include <gtest/gtest.h>

#include "engine/animation/Humanoid.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshLibrary.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec3;

// Root at the origin, Arm at x = 1, Hand at x = 2, Tip at x = 3, all unrotated.
std::shared_ptr<engine::MeshData> ArmMesh() {
  auto skeleton = std::make_shared<engine::Skeleton>();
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
  for (uint8_t v = 0; v < 3; ++v) mesh->boneWeights[v].bones[0] = v;
  mesh->boneWeights[3].bones = {0, 1, 2, 3};
  mesh->boneWeights[3].weights = {0.1f, 0.2f, 0.3f, 0.4f};
  mesh->tangents.assign(4, engine::Vec4(1, 0, 0, -1));
  mesh->bindPoses = skeleton->BindPoses();
  mesh->skeleton = skeleton;
  return mesh;
}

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

  std::shared_ptr<engine::MeshData> mesh = ArmMesh();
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

// Every shipped character: each vertex weighs 1 in all on bones of the humanoid, left limbs on the
// left, and a walking pose really moves the feet.
class ShippedCharacter : public test::SceneFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedCharacter, IsSkinnedToTheHumanoid) {
  const engine::MeshData* m = engine::MeshLibrary::Find(GetParam());
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->IsSkinned());
  EXPECT_EQ(m->skeleton, engine::humanoid::HumanoidSkeleton());
  ASSERT_EQ(m->boneWeights.size(), m->vertices.size());
  ASSERT_EQ(m->tangents.size(), m->vertices.size());
  const engine::Skeleton& s = *m->skeleton;
  for (size_t v = 0; v < m->vertices.size(); ++v) {
    const engine::BoneWeight& w = m->boneWeights[v];
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) {
      ASSERT_LT(w.bones[k], s.Size());
      ASSERT_GE(w.weights[k], 0.0f);
      sum += w.weights[k];
    }
    ASSERT_NEAR(sum, 1.0f, 1e-5f) << "vertex " << v;
    const std::string& main = s.Bones()[w.bones[w.weights[1] > w.weights[0] ? 1 : 0]].name;
    if (main.rfind("Left", 0) == 0) {
      EXPECT_LT(m->vertices[v].position.x, 0.0f) << main;
    } else if (main.rfind("Right", 0) == 0) {
      EXPECT_GT(m->vertices[v].position.x, 0.0f) << main;
    }
  }

  // Knees and elbows bend without a gap: the faces that meet there weigh half on each bone.
  for (const char* lowerName : {"LeftLowerLeg", "RightLowerLeg", "LeftLowerArm", "RightLowerArm"}) {
    const int lower = s.IndexOf(lowerName), upper = s.Bones()[lower].parent;
    int shared = 0;
    for (const engine::BoneWeight& w : m->boneWeights) {
      if (w.bones[0] == upper && w.bones[1] == lower && w.weights[0] == 0.5f && w.weights[1] == 0.5f) ++shared;
    }
    EXPECT_GE(shared, 8) << lowerName << ": the two boxes' touching faces, four corners each";
  }

  engine::GameObject& character = Spawn(GetParam());
  auto& r = character.AddComponent<engine::SkinnedMeshRenderer>();
  r.SetSharedMesh(m);
  engine::humanoid::WalkClip()->SampleAnimation(character, 0.0f);
  engine::MeshData walking;
  r.BakeMesh(walking);
  // At the start of the walk the left foot is forward (+z) and the right one back.
  float leftToe = -1e9f, rightToe = -1e9f;
  for (size_t v = 0; v < m->vertices.size(); ++v) {
    if (m->vertices[v].position.y > 0.08f) continue;
    float& toe = m->vertices[v].position.x < 0.0f ? leftToe : rightToe;
    toe = std::max(toe, walking.vertices[v].position.z);
  }
  EXPECT_GT(leftToe, 0.2f);
  EXPECT_LT(rightToe, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(SkinnedMeshRendererTest, ShippedCharacter,
                         ::testing::Values("Worker_Builder", "Worker_Cook", "Worker_Medic", "Worker_Farmer", "Leader"));

}  // namespace
