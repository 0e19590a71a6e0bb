/*
 * Builds small skinned scenes for baker tests and reads the baked texels back. The pieces fit
 * together by name: the clip's path "Body/Root/Mover" starts at the child that SpawnSkinned
 * creates and continues through the bones that SliderMesh adds, so renaming one side alone breaks
 * the match.
 */
#include "BakerFixture.h"

#include "engine/animation/Skeleton.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"

namespace test {

std::shared_ptr<engine::MeshData> BakerFixture::SliderMesh(int vertexCount) {
  auto skeleton = std::make_shared<engine::Skeleton>();
  skeleton->Add("Root", "", engine::Vec3(0));
  skeleton->Add("Mover", "Root", engine::Vec3(0));
  auto mesh = std::make_shared<engine::MeshData>();
  mesh->name = "Slider";
  for (int v = 0; v < vertexCount; ++v) {
    mesh->vertices.push_back({engine::Vec3(0, static_cast<float>(v), 0), engine::Vec3(0, 0, 1), {}, {}});
    engine::BoneWeight w;
    // Index 1 is Mover, the second bone added; Root is 0.
    w.bones[0] = 1;
    mesh->boneWeights.push_back(w);
    mesh->tangents.push_back(engine::Vec4(1, 0, 0, 1));
  }
  // Only whole triangles are indexed: 7 vertices give 0-1-2 and 3-4-5, and fewer than 3 give none.
  for (int v = 0; v + 2 < vertexCount; v += 3) {
    for (int k = 0; k < 3; ++k) mesh->indices.push_back(static_cast<uint32_t>(v + k));
  }
  mesh->bindPoses = skeleton->BindPoses();
  mesh->skeleton = skeleton;
  return mesh;
}

std::shared_ptr<engine::AnimationClip> BakerFixture::SlideClip(const std::string& name, float length) {
  auto clip = std::make_shared<engine::AnimationClip>(name, length, engine::WrapMode::Loop);
  clip->Curve("Body/Root/Mover").position = {{0.0f, engine::Vec3(0)}, {length, engine::Vec3(length, 0, 0)}};
  return clip;
}

engine::GameObject& BakerFixture::SpawnSkinned(const std::string& name, const engine::MeshData& mesh) {
  engine::GameObject& o = Spawn(name);
  engine::GameObject& body = Spawn("Body", &o);
  // The renderer gets a plain pointer, so the caller must keep the mesh alive.
  body.AddComponent<engine::SkinnedMeshRenderer>().SetSharedMesh(&mesh);
  return o;
}

engine::Vec4 BakerFixture::Texel(const std::string& texture, int x, int y) {
  auto t = engine.Graphics().RenderTextures().Find(texture);
  EXPECT_NE(t, nullptr) << "no texture " << texture;
  return t ? t->GetTexel(x, y) : engine::Vec4(-1.0f);
}

}  // namespace test
