// The renderer's CPU side: how live renderers are grouped into instanced batches and what each
// instance carries to the shaders.

#include <gtest/gtest.h>

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "support/ArmMesh.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

#include <fstream>

namespace {

using engine::Color;
using engine::RenderBatch;
using engine::ShaderKind;
using engine::Vec3;
using engine::Vec4;

// The queue is a member, so a test can build it several times and compare one frame with the next.
// Batches and instances are read from it after Build.
class RenderQueueTest : public test::SceneFixture {
 protected:
  // Makes a new material on every call. Since renderers share a batch by material, two calls with
  // the same shader give two batches; a test that wants one batch passes the same pointer.
  std::shared_ptr<engine::Material> MakeMaterial(const std::string& shader, Color color = Color::White()) {
    auto m = std::make_shared<engine::Material>();
    m->shader = shader;
    m->color = color;
    return m;
  }
  // The mesh name is stored without being looked up, which lets a test add a renderer whose mesh
  // does not exist.
  engine::MeshRenderer& Add(const std::string& mesh, const std::shared_ptr<engine::Material>& material,
                            Vec3 position = Vec3(0)) {
    engine::GameObject& o = Spawn(mesh);
    o.GetTransform().SetPosition(position);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.sharedMaterial = engine::AssetRef<engine::Material>(material);
    return r;
  }
  // The queue knows meshes only through this function. A null result means the name is unknown,
  // and the queue then lists it in UnknownMeshes.
  engine::RenderQueue queue{[](std::string_view name) { return engine::MeshLibrary::Find(name); }};
};

TEST_F(RenderQueueTest, RenderersShareABatchByMeshAndMaterialWithTheGroundFirstAndTransparentOnesLast) {
  auto lit = MakeMaterial("Lit");
  auto glass = MakeMaterial("Unlit", Color(1, 1, 1, 0.5f));
  auto crowd = MakeMaterial("Crowd");
  auto lawn = MakeMaterial("Ground");
  // Added first though expected last, so the order of creation alone cannot pass the test.
  Add("Cube", glass);
  for (int i = 0; i < 3; ++i) Add("Cube", lit, Vec3(float(i), 0, 0));
  Add("Sphere", lit);
  for (int i = 0; i < 4; ++i) Add("Capsule", crowd);
  for (int i = 0; i < 2; ++i) Add("Cube", lawn);
  Add("Cube", lit).SetEnabled(false);                 // disabled: not drawn
  Add("Cube", lit).GetGameObject().SetActive(false);  // inactive: not drawn
  Add("NoSuchMesh", lit);

  queue.Build(Scene());
  const auto& batches = queue.Batches();
  // An ASSERT, because the loop below indexes the table of five by the number of batches.
  ASSERT_EQ(batches.size(), 5u);
  struct Expect {
    const char* mesh;
    ShaderKind shader;
    size_t count;
    bool transparent;
  } expected[] = {{"Cube", ShaderKind::Ground, 2, false},
                  {"Cube", ShaderKind::Lit, 3, false},
                  {"Sphere", ShaderKind::Lit, 1, false},
                  {"Capsule", ShaderKind::Crowd, 4, false},
                  {"Cube", ShaderKind::Unlit, 1, true}};
  for (size_t i = 0; i < batches.size(); ++i) {
    EXPECT_EQ(batches[i].mesh->name, expected[i].mesh) << i;
    EXPECT_EQ(batches[i].shader, expected[i].shader) << i;
    EXPECT_EQ(batches[i].instanceCount, expected[i].count) << i;
    EXPECT_EQ(batches[i].transparent, expected[i].transparent) << i;
  }
  EXPECT_FALSE(batches[3].castsShadows) << "the crowd carries blob shadows instead";
  EXPECT_FALSE(batches[0].castsShadows) << "the ground only receives shadows";
  EXPECT_TRUE(batches[1].castsShadows);
  EXPECT_EQ(queue.CrowdInstances().size(), 4u);
  // Two of ground, three lit cubes, a sphere and the glass cube make 7. The four crowd instances
  // are kept in an array of their own, so a batch's firstInstance counts within the array that
  // belongs to its shader.
  EXPECT_EQ(queue.StandardInstances().size(), 7u);
  ASSERT_EQ(queue.UnknownMeshes().size(), 1u);
  EXPECT_EQ(queue.UnknownMeshes()[0], "NoSuchMesh");
  // The three cubes' instances are in creation order, their matrices carrying their positions.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(queue.StandardInstances()[batches[1].firstInstance + i].row0.w, float(i));
}

TEST_F(RenderQueueTest, MarksOnTheGroundComeRightAfterItAndOverTheSceneMeshesLast) {
  auto overScene = MakeMaterial("Lit");
  overScene->layer = "OverScene";
  auto mark = MakeMaterial("Unlit", Color(1, 1, 1, 0.9f));
  mark->layer = "OverGround";
  auto glass = MakeMaterial("Unlit", Color(1, 1, 1, 0.5f));
  auto lit = MakeMaterial("Lit");
  auto lawn = MakeMaterial("Ground");
  // The lawn has no layer set and is expected in Scene like the lit cube, yet ahead of the
  // OverGround mark. Its place at the front therefore comes with the Ground shader and not with
  // its layer.
  Add("Cube", overScene);
  Add("Ring", mark);
  Add("Cube", glass);
  Add("Cube", lit);
  Add("Plane", lawn);

  queue.Build(Scene());
  const auto& batches = queue.Batches();
  ASSERT_EQ(batches.size(), 5u);
  const struct {
    const engine::Material* material;
    engine::DrawLayer layer;
  } expected[] = {{lawn.get(), engine::DrawLayer::Scene},
                  {mark.get(), engine::DrawLayer::OverGround},
                  {lit.get(), engine::DrawLayer::Scene},
                  {glass.get(), engine::DrawLayer::Scene},
                  {overScene.get(), engine::DrawLayer::OverScene}};
  // The mark is transparent and still comes before the opaque cube: the layer decides first, and
  // transparent after opaque holds only within a layer.
  for (size_t i = 0; i < batches.size(); ++i) {
    EXPECT_EQ(batches[i].material, expected[i].material) << i;
    EXPECT_EQ(batches[i].layer, expected[i].layer) << i;
  }
  EXPECT_TRUE(batches[1].transparent) << "a see-through mark still blends over the ground";
}

TEST_F(RenderQueueTest, ACrowdInstanceCarriesTheCharactersPropertyBlockAndAStablePhase) {
  auto crowd = MakeMaterial("Crowd");
  auto& a = Add("Capsule", crowd);
  auto& b = Add("Capsule", crowd);
  // Gives the renderer's own block for changing in place, so nothing has to be handed back as with
  // SetPropertyBlock.
  engine::MaterialPropertyBlock& block = a.EditPropertyBlock();
  block.SetFloat("_TexLerp", 0.6f);
  block.SetFloat("_Dance", 1.0f);
  block.SetColor("_RimColor1", Color(0.2f, 0.4f, 0.6f, 1));
  queue.Build(Scene());
  ASSERT_EQ(queue.CrowdInstances().size(), 2u);
  const engine::CrowdInstance& ia = queue.CrowdInstances()[0];
  const engine::CrowdInstance& ib = queue.CrowdInstances()[1];
  // Only _TexLerp and _Dance were set, so the 0 and the 1.25 are defaults that fill in beside the
  // values set.
  EXPECT_EQ(ia.floats0, Vec4(0.0f, 0.6f, 1.0f, 1.25f));  // _ColorLerp, _TexLerp, _Dance, _Length
  EXPECT_EQ(ia.rimColor1, Vec4(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(ib.floats0, Vec4(0.0f, 0.0f, 0.0f, 1.25f)) << "an empty block sends the defaults";
  EXPECT_EQ(ib.color1, Vec4(0.75f, 0.75f, 0.75f, 1));
  EXPECT_NE(ia.floats1.y, ib.floats1.y) << "neighbours walk out of step";
  // Copied out before the next Build, because `ia` refers into the queue's array and that is
  // written again.
  const float phase = ia.floats1.y;
  // Moves the character so that a phase worked out from its position would change and be noticed.
  a.GetTransform().SetPosition(Vec3(5, 0, 5));
  queue.Build(Scene());
  EXPECT_EQ(queue.CrowdInstances()[0].floats1.y, phase) << "a character keeps its phase as it walks";
  (void)b;
}

TEST_F(RenderQueueTest, TheRevealCutIsMeasuredFromTheParentAndOnlyWhereAMaterialHasOne) {
  auto plain = MakeMaterial("Lit");
  engine::GameObject& stage = Spawn("Stage");
  stage.GetTransform().SetPosition(Vec3(0, 2, 0));
  auto& revealed = Add("Cube", plain);
  revealed.GetTransform().SetParent(&stage.GetTransform());
  // GetMaterial makes an instance for this cube alone. `plain` stays without the factor, so the
  // sphere that uses it must come out whole.
  revealed.GetMaterial().SetFloat("_DiscardFactor", 1.5f);
  Add("Sphere", plain);
  queue.Build(Scene());
  ASSERT_EQ(queue.Batches().size(), 2u);
  // The two batches may come in either order, so the cut one is picked by its mesh and the other
  // by not being that one.
  const RenderBatch& cut = queue.Batches()[0].mesh->name == "Cube" ? queue.Batches()[0] : queue.Batches()[1];
  const RenderBatch& whole = &cut == &queue.Batches()[0] ? queue.Batches()[1] : queue.Batches()[0];
  EXPECT_TRUE(cut.doubleSided) << "its inner faces show through the cut";
  EXPECT_FALSE(whole.doubleSided);
  const engine::StandardInstance& c = queue.StandardInstances()[cut.firstInstance];
  // The x is the height of the parent, 2, from which the cut is measured, and the y is the factor
  // set on the material, 1.5.
  EXPECT_EQ(c.reveal.x, 2.0f);
  EXPECT_EQ(c.reveal.y, 1.5f);
  // A renderer without a cut is given a limit so high that nothing reaches it, which spares the
  // shader a separate case.
  EXPECT_GT(queue.StandardInstances()[whole.firstInstance].reveal.y, 1000.0f) << "no cut";
}

TEST_F(RenderQueueTest, AMaterialWithAnUnknownShaderOrLayerIsRefusedWhenLoaded) {
  const struct {
    const char* fields;
    const char* field;
    const char* found;
  } cases[] = {{R"("shader": "Toon")", "shader", "Toon"}, {R"("shader": "Lit", "layer": "OnTop")", "layer", "OnTop"}};
  for (const auto& c : cases) {
    // A new directory for each case, so its database finds only the file written for it.
    test::TempDir dir;
    std::filesystem::create_directories(dir / "materials");
    // The stream is a temporary that closes at the end of the statement, so the file is fully
    // written before it is loaded. The first case gives {"type": "Material", "fields": {"shader":
    // "Toon"}}.
    std::ofstream(dir / "materials/shiny.json") << R"({"type": "Material", "fields": {)" << c.fields << "}}";
    engine::AssetDatabase assets(dir.Path());
    auto bad = assets.LoadAsset("materials/shiny.json");
    // The error can be read only from a failed result, so the test stops here if the load
    // succeeded.
    ASSERT_FALSE(bad.Ok()) << c.fields;
    const std::string error = bad.Error().ToString();
    EXPECT_NE(error.find("shiny.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_NE(error.find(c.found), std::string::npos) << error;
  }
}

TEST_F(RenderQueueTest, ASkinnedRendererIsDrawnInThePoseItsBonesHaveNow) {
  const std::shared_ptr<engine::MeshData> arm = test::ArmMesh();
  engine::GameObject& character = Spawn("Character");
  auto& skin = character.AddComponent<engine::SkinnedMeshRenderer>();
  // Only a raw pointer is handed over; the local `arm` owns the mesh and must last as long as the
  // renderer is drawn.
  skin.SetSharedMesh(arm.get());
  skin.sharedMaterial = engine::AssetRef<engine::Material>(MakeMaterial("Crowd"));
  queue.Build(Scene());
  ASSERT_EQ(queue.Batches().size(), 1u);
  // Compared by address: the batch points at the renderer's pose, so the skinned object has to
  // outlive the use of the batch.
  EXPECT_EQ(queue.Batches()[0].mesh, &skin.CurrentPose()) << "its own posed copy, not the shared mesh";
  EXPECT_EQ(queue.Batches()[0].shader, ShaderKind::Crowd);
  // Taken by value, since CurrentPose gives the same object again after the next Build, with a new
  // version in it.
  const uint32_t version = skin.CurrentPose().version;
  EXPECT_NEAR(skin.CurrentPose().boundsMax.y, 0.0f, 1e-5f) << "the arm lies along x";

  // The arm turns up about its elbow at x = 1: the hand's vertex at x = 2.5 rises to y = 1.5, and
  // the next frame's pose is a new version for the GPU.
  for (engine::Transform* bone : skin.Bones()) {
    // Turning by 90 degrees about z takes +x to +y, so the 1.5 m from the elbow to the hand end up
    // pointing up.
    if (bone->GetGameObject().Name() == "Arm") bone->SetLocalRotation(engine::QuatFromEuler(Vec3(0, 0, 90)));
  }
  // No other call brings the pose up to date: building the queue must pick up the bone's turn by
  // itself.
  queue.Build(Scene());
  EXPECT_NE(skin.CurrentPose().version, version);
  EXPECT_NEAR(skin.CurrentPose().boundsMax.y, 1.5f, 1e-5f);
  skin.SetEnabled(false);
  queue.Build(Scene());
  EXPECT_TRUE(queue.Batches().empty());
}

TEST_F(RenderQueueTest, ASpriteIsAQuadInItsObjectsPlaneTintedByItsColourWhileEnabled) {
  // The material's colour differs from the sprite's in every channel but red's limit of 1, so
  // mixing the two would show in the instance's colour.
  auto glow = MakeMaterial("Unlit", Color(1, 0.9f, 0.5f, 0.5f));
  engine::GameObject& o = Spawn("glow");
  o.GetTransform().SetPosition(Vec3(2, 0.1f, -3));
  auto& sprite = o.AddComponent<engine::SpriteRenderer>();
  sprite.sharedMaterial = engine::AssetRef<engine::Material>(glow);
  sprite.color = Color(0.2f, 0.4f, 0.6f, 0.25f);
  auto& off = Spawn("off").AddComponent<engine::SpriteRenderer>();
  off.sharedMaterial = engine::AssetRef<engine::Material>(glow);
  off.SetEnabled(false);

  queue.Build(Scene());
  ASSERT_EQ(queue.Batches().size(), 1u) << "the disabled sprite draws nothing";
  const RenderBatch& b = queue.Batches()[0];
  // The sprite names no mesh; the queue looks up the library's Quad for it through the resolver.
  EXPECT_EQ(b.mesh->name, "Quad");
  EXPECT_TRUE(b.transparent);
  ASSERT_EQ(b.instanceCount, 1u);
  const engine::StandardInstance& s = queue.StandardInstances()[b.firstInstance];
  // The sprite's colour replaces the material's. Multiplied together they would give (0.2, 0.36,
  // 0.3, 0.125).
  EXPECT_EQ(s.color, Vec4(0.2f, 0.4f, 0.6f, 0.25f)) << "the sprite's colour, which its pulse changes";
  // The matrix is stored in three rows, so the position is found in their w parts.
  EXPECT_EQ(Vec3(s.row0.w, s.row1.w, s.row2.w), Vec3(2, 0.1f, -3));

  sprite.color.a = 0.85f;
  queue.Build(Scene());
  EXPECT_FLOAT_EQ(queue.StandardInstances()[0].color.w, 0.85f) << "read anew every frame";
}

// A camera 2 m up at z = -10 looking down +z with a 60 degree view: at z = 0 the view's edge is
// 10 tan 30 = 5.77 m to each side. Unit cubes in the crowd's material (which casts no shadow-map
// shadow) are left out when wholly outside; a shadow caster out of view stays for the shadow pass
// alone while it may lie in the shadow map, and goes when it cannot.
TEST_F(RenderQueueTest, WithAViewWhatLiesWhollyOutsideItIsLeftOutButForShadowsItMayCast) {
  auto crowd = MakeMaterial("Crowd");
  auto blob = MakeMaterial("BlobShadow", Color(0, 0, 0, 0.5f));
  auto lit = MakeMaterial("Lit");
  const struct {
    const char* what;
    Vec3 at;
    bool kept;
  } characters[] = {
      {"in the middle of the view", Vec3(0, 0, 0), true},
      {"across the view's edge (from x = 5.7)", Vec3(6.2f, 0, 0), true},
      {"behind the camera", Vec3(0, 0, -20), false},
      {"far to the side", Vec3(40, 0, 0), false},
      {"beyond the far plane", Vec3(0, 0, 200), false},
  };
  for (const auto& c : characters) Add("Cube", crowd, c.at);
  // Left out and counted: it draws with the blob shader and casts nothing into the shadow map, so
  // there is no reason to keep it out of view.
  Add("Disc", blob, Vec3(0, 0, -20));  // a blob shadow behind the camera
  Add("Cube", lit, Vec3(0, 0, -20));   // a shadow caster behind the camera
  // In view, but added after the one behind the camera, so the queue has to reorder them to put it
  // first.
  Add("Cube", lit, Vec3(0, 0, 5));     // a shadow caster in view
  const Vec3 eye(0, 2, -10);
  // Projection times camera matrix. The far plane is 100 m from the eye at z = -10, so the view
  // ends at z = 90, well short of the character at 200.
  const engine::Mat4 view = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 100.0f) *
                            glm::lookAtLH(eye, eye + Vec3(0, 0, 1), Vec3(0, 1, 0));
  // A shadow map over a 10 m square about the origin, seen from straight above: the caster behind
  // the camera lies outside it.
  const engine::Mat4 shadowMap = glm::orthoLH_NO(-5.0f, 5.0f, -5.0f, 5.0f, 1.0f, 40.0f) *
                                 glm::lookAtLH(Vec3(0, 20, 0), Vec3(0, 0, 0), Vec3(0, 0, 1));
  auto litBatch = [&]() -> const RenderBatch& {
    for (const RenderBatch& b : queue.Batches()) {
      if (b.shader == ShaderKind::Lit) return b;
    }
    // ADD_FAILURE records the failure and carries on, so a batch must still be returned, and there
    // has to be at least one for that. The batch is looked up anew at each use because Build
    // remakes the list.
    ADD_FAILURE() << "no lit batch";
    return queue.Batches().front();
  };

  queue.Build(Scene(), &view);
  std::vector<Vec3> drawn;
  for (const engine::CrowdInstance& i : queue.CrowdInstances()) drawn.push_back(Vec3(i.row0.w, i.row1.w, i.row2.w));
  for (const auto& c : characters) {
    // An exact comparison works here, as the objects are neither turned nor scaled nor parented
    // and the instance carries their position as it was set.
    const bool isDrawn = std::find(drawn.begin(), drawn.end(), c.at) != drawn.end();
    EXPECT_EQ(isDrawn, c.kept) << "the character " << c.what;
  }
  // The lit cube behind the camera is not in this count, because it is kept for the shadow pass.
  EXPECT_EQ(queue.CulledCount(), 4u) << "three characters and the blob shadow";
  // viewCount is the leading part of instanceCount: the first instances are drawn in the view, and
  // the rest only cast shadows. With 1 of 2 in view, the order checked below is what makes that
  // split work.
  EXPECT_EQ(litBatch().viewCount, 1u) << "the caster in view is drawn";
  ASSERT_EQ(litBatch().instanceCount, 2u) << "with no shadow map given, the one behind may shade the view";
  EXPECT_EQ(queue.StandardInstances()[litBatch().firstInstance].row2.w, 5.0f) << "the one in view comes first";

  queue.Build(Scene(), &view, &shadowMap);
  EXPECT_EQ(queue.CulledCount(), 5u) << "the caster behind lies outside the shadow map too";
  // The map covers z from -5 to 5. The cube at z = 5 reaches from 4.5 to 5.5, partly inside, and
  // stays; the one at z = -20 is wholly outside and goes.
  EXPECT_EQ(litBatch().instanceCount, 1u);

  // The same queue without a view must forget the last frame's culling, its count included.
  queue.Build(Scene());
  EXPECT_EQ(queue.CrowdInstances().size(), 5u) << "without a view nothing is left out";
  EXPECT_EQ(queue.CulledCount(), 0u);
  EXPECT_EQ(litBatch().viewCount, 2u);
}

TEST_F(RenderQueueTest, InTheCameraViewARendererFarEnoughAwayIsDrawnWithItsLowDetailMesh) {
  auto lit = MakeMaterial("Lit");
  // A unit cube's sphere is 1.732 m across; 10 m ahead of this 60° view it spans 0.15 of the view's
  // height, 40 m ahead 0.0375.
  auto cube = [&](float z, const char* low, float below) -> engine::MeshRenderer& {
    engine::MeshRenderer& r = Add("Cube", lit, Vec3(0, 0, z));
    r.lowDetailMesh = low;
    r.lowDetailBelow = below;
    return r;
  };
  // At 10 m the cube spans 0.15 of the view, above the threshold of 0.1. The four at z = 30 are 40
  // m from the eye and span 0.0375, below it, so only their own settings can keep them from
  // changing mesh.
  cube(0, "Sphere", 0.1f);             // near: its own mesh
  cube(30, "Sphere", 0.1f);            // far: the sphere
  cube(30, "", 0.1f);                  // names none
  cube(30, "Sphere", 0.0f);            // never
  cube(30, "NoSuchLowMesh", 0.1f);     // a name that is not in the library: its own mesh, reported
  const Vec3 eye(0, 0, -10);
  const engine::Mat4 view = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 100.0f) *
                            glm::lookAtLH(eye, eye + Vec3(0, 0, 1), Vec3(0, 1, 0));
  auto drawnWith = [&](const char* mesh) {
    size_t n = 0;
    for (const RenderBatch& b : queue.Batches()) {
      // Adds up viewCount and not instanceCount, since a lit batch may also hold instances kept
      // for their shadows alone.
      if (b.mesh->name == mesh) n += b.viewCount;
    }
    return n;
  };

  queue.Build(Scene(), &view);
  // The near cube, the one without a low mesh, the one with a threshold of 0 and the one whose low
  // mesh is unknown.
  EXPECT_EQ(drawnWith("Cube"), 4u);
  EXPECT_EQ(drawnWith("Sphere"), 1u);
  // The empty name means that there is no low mesh and is not reported as unknown.
  ASSERT_EQ(queue.UnknownMeshes().size(), 1u);
  EXPECT_EQ(queue.UnknownMeshes()[0], "NoSuchLowMesh");

  queue.Build(Scene());
  // Without a view there is no height on screen to compare with the threshold, so distance plays
  // no part.
  EXPECT_EQ(drawnWith("Cube"), 5u) << "without a view each renderer draws its own mesh";
}

}  // namespace
