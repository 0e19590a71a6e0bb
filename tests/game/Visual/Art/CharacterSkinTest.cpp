// The shipped characters' skin: turning one bone must carry exactly the body part that hangs from
// it, rigidly about its joint, and leave the rest of the body where it stood. A box bound to the
// wrong bone draws a limb that stays behind or one that swings with its neighbour.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "Visual/Art/Humanoid.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshLibrary.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec3;
using Region = std::function<bool(const Vec3&)>;

// Where the body parts stand at rest (a character faces +z, its left at -x, its feet on y = 0):
// the arms hang outside the torso's 0.18 m half width, the knees at 0.18 m, the hips at 0.34 m, the
// elbows at 0.49 m, the shoulders at 0.62 m and the neck at 0.70 m. Vertices within 2 cm of a joint
// are not judged: the faces that meet there share their weight between the two bones.
constexpr float kArmsOutside = 0.183f;

struct LimbCase {
  const char* bone;
  Region follows;  // moves rigidly with the bone about its joint
  Region stays;    // does not move at all
};

// `side` is -1 for the left half of the body, +1 for the right.
std::vector<LimbCase> Limbs() {
  std::vector<LimbCase> cases;
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0.0f;
    auto onSide = [side](const Vec3& p) { return p.x * side > 0.0f; };
    auto inArm = [side](const Vec3& p) { return p.x * side > kArmsOutside && p.y < 0.70f; };
    cases.push_back({left ? "LeftLowerLeg" : "RightLowerLeg", [=](const Vec3& p) { return onSide(p) && p.y < 0.16f; },
                     [=](const Vec3& p) { return !onSide(p) || p.y > 0.20f; }});
    cases.push_back({left ? "LeftUpperLeg" : "RightUpperLeg",
                     [=](const Vec3& p) { return onSide(p) && p.y < 0.32f && p.x * side < kArmsOutside; },
                     [=](const Vec3& p) { return !onSide(p) || p.y > 0.36f; }});
    cases.push_back({left ? "LeftLowerArm" : "RightLowerArm",
                     [=](const Vec3& p) { return p.x * side > kArmsOutside && p.y < 0.47f; },
                     [=](const Vec3& p) { return p.x * side < 0.1f || p.y > 0.51f; }});
    cases.push_back({left ? "LeftUpperArm" : "RightUpperArm", inArm,
                     [=](const Vec3& p) { return p.x * side < 0.1f || p.y > 0.80f; }});
  }
  // The head hangs from the neck, its round bottom a little below it, over the torso's top.
  cases.push_back({"Head", [](const Vec3& p) { return p.y > 0.72f; }, [](const Vec3& p) { return p.y < 0.64f; }});
  // The chest carries the arms and the head, and the torso above 0.62 m; nothing below the spine.
  cases.push_back({"Chest", [](const Vec3& p) { return p.y > 0.62f || std::fabs(p.x) > kArmsOutside; },
                   [](const Vec3& p) { return p.y < 0.40f && std::fabs(p.x) < kArmsOutside; }});
  // The spine carries all that too; the legs and the torso's bottom at the hips stay.
  cases.push_back({"Spine", [](const Vec3& p) { return p.y > 0.62f || (std::fabs(p.x) > kArmsOutside && p.y > 0.3f); },
                   [](const Vec3& p) { return p.y < 0.345f; }});
  return cases;
}

class CharacterSkinTest : public test::SceneFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(CharacterSkinTest, EachBoneCarriesItsOwnBodyPartAndNothingElse) {
  const engine::MeshData* mesh = engine::MeshLibrary::Find(GetParam());
  ASSERT_NE(mesh, nullptr);
  ASSERT_TRUE(mesh->IsSkinned());
  const engine::Skeleton& skeleton = *mesh->skeleton;
  // Baking gives the pose in the character's own space, wherever it stands.
  engine::GameObject& character = Spawn(GetParam());
  character.GetTransform().SetPosition(Vec3(7.5f, 0.0f, -3.25f));
  character.GetTransform().SetRotation(engine::QuatFromEuler(Vec3(0.0f, 35.0f, 0.0f)));
  auto& renderer = character.AddComponent<engine::SkinnedMeshRenderer>();
  renderer.SetSharedMesh(mesh);
  const engine::Quat turn = engine::QuatFromEuler(Vec3(70.0f, 0.0f, 0.0f));
  engine::MeshData posed;
  for (const LimbCase& c : Limbs()) {
    SCOPED_TRACE(c.bone);
    const int bone = skeleton.IndexOf(c.bone);
    ASSERT_GE(bone, 0);
    const Vec3 joint(skeleton.ModelMatrix(bone)[3]);
    renderer.Bones()[static_cast<size_t>(bone)]->SetLocalRotation(turn);
    renderer.BakeMesh(posed);
    renderer.Bones()[static_cast<size_t>(bone)]->SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    int followed = 0, stayed = 0, wrong = 0;
    for (size_t v = 0; v < mesh->vertices.size(); ++v) {
      const Vec3 rest = mesh->vertices[v].position, now = posed.vertices[v].position;
      if (c.follows(rest)) {
        const Vec3 expected = joint + turn * (rest - joint);
        if (glm::distance(now, expected) > 1e-4f && wrong++ < 3) {
          ADD_FAILURE() << "vertex " << v << " at (" << rest.x << ", " << rest.y << ", " << rest.z
                        << ") does not follow the bone";
        }
        ++followed;
      } else if (c.stays(rest)) {
        if (glm::distance(now, rest) > 1e-4f && wrong++ < 3) {
          ADD_FAILURE() << "vertex " << v << " at (" << rest.x << ", " << rest.y << ", " << rest.z
                        << ") moves with a bone it does not hang from";
        }
        ++stayed;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(followed, 8) << "the part that hangs from the bone has vertices";
    EXPECT_GT(stayed, 8);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedCharacters, CharacterSkinTest,
                         ::testing::Values("Worker_Builder", "Worker_Cook", "Worker_Medic", "Worker_Farmer", "Leader",
                                           "Worker_Builder_Low", "Worker_Cook_Low", "Worker_Medic_Low",
                                           "Worker_Farmer_Low"));

// Every shipped character: each vertex weighs 1 in all on bones of the humanoid, left limbs on the
// left, and a walking pose really moves the feet.
class ShippedCharacter : public test::SceneFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedCharacter, IsSkinnedToTheHumanoid) {
  const engine::MeshData* m = engine::MeshLibrary::Find(GetParam());
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->IsSkinned());
  EXPECT_EQ(m->skeleton, Visual::Art::humanoid::HumanoidSkeleton());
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

  // Knees and elbows bend without a gap: the faces that meet there weigh half on each bone. (A
  // low-detail mesh has no vertex there: each limb is one column from its top to its end.)
  const bool bendsAtJoints = !std::string_view(GetParam()).ends_with("_Low");
  for (const char* lowerName : {"LeftLowerLeg", "RightLowerLeg", "LeftLowerArm", "RightLowerArm"}) {
    if (!bendsAtJoints) break;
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
  Visual::Art::humanoid::WalkClip()->SampleAnimation(character, 0.0f);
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

INSTANTIATE_TEST_SUITE_P(GameArt, ShippedCharacter,
                         ::testing::Values("Worker_Builder", "Worker_Cook", "Worker_Medic", "Worker_Farmer", "Leader",
                                           "Worker_Builder_Low", "Worker_Cook_Low", "Worker_Medic_Low",
                                           "Worker_Farmer_Low"));

// A worker's low-detail mesh stands in for it far away: at most 150 vertices, and posed by the same
// clips it fills the same space at every moment, within 5 cm (about a pixel where it is drawn; the
// builder's helmet ridge, which it leaves out, stands that much above the dome when he cheers).
class LowDetailWorker : public test::SceneFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  /// The bounds of `mesh` posed by `clip` at `time`.
  std::pair<Vec3, Vec3> PosedBounds(const char* mesh, const engine::AnimationClip& clip, float time) {
    engine::GameObject& character = Spawn(mesh);
    auto& r = character.AddComponent<engine::SkinnedMeshRenderer>();
    r.SetSharedMesh(engine::MeshLibrary::Find(mesh));
    clip.SampleAnimation(character, time);
    engine::MeshData posed;
    r.BakeMesh(posed);
    posed.ComputeBounds();
    return {posed.boundsMin, posed.boundsMax};
  }
};

TEST_P(LowDetailWorker, FillsTheSameSpaceInEveryPoseWithAtMost150Vertices) {
  const std::string full = GetParam(), low = full + "_Low";
  const engine::MeshData* m = engine::MeshLibrary::Find(low);
  ASSERT_NE(m, nullptr);
  EXPECT_LE(m->vertices.size(), 150u);
  EXPECT_EQ(m->skeleton, engine::MeshLibrary::Find(full)->skeleton);
  using namespace Visual::Art::humanoid;
  for (const auto& clip : {IdleClip(), WalkClip(), CheerClip()}) {
    for (float phase : {0.0f, 0.25f, 0.5f, 0.75f}) {
      SCOPED_TRACE(clip->Name() + " at " + std::to_string(phase));
      const auto [fullMin, fullMax] = PosedBounds(full.c_str(), *clip, phase * clip->Length());
      const auto [lowMin, lowMax] = PosedBounds(low.c_str(), *clip, phase * clip->Length());
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lowMin[axis], fullMin[axis], 0.05f) << "axis " << axis;
        EXPECT_NEAR(lowMax[axis], fullMax[axis], 0.05f) << "axis " << axis;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GameArt, LowDetailWorker,
                         ::testing::Values("Worker_Builder", "Worker_Cook", "Worker_Medic", "Worker_Farmer"));

}  // namespace
