// An instance batch's slots as the render queue draws them: each shown slot gives the instances its
// look's parts would give as a character object with a child, hidden and out-of-view slots give none,
// and a part that looks small is drawn with its low-detail mesh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/render/InstanceBatch.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "support/AllocationCounter.h"
#include "support/SceneFixture.h"

namespace {

using engine::Color;
using engine::InstanceBatch;
using engine::RenderBatch;
using engine::ShaderKind;
using engine::Vec3;
using engine::Vec4;

// Builds the same look both ways, as slots of a batch or as scene objects, and counts what the
// queue makes of it. The one queue serves every Build of a test, so a later Build replaces the
// instances of the one before.
class InstanceBatchTest : public test::SceneFixture {
 protected:
  static std::shared_ptr<engine::Material> MakeMaterial(const std::string& shader, Color color = Color::White()) {
    auto m = std::make_shared<engine::Material>();
    m->shader = shader;
    m->color = color;
    return m;
  }
  /// A look of a crowd-shaded body and a flat shadow under it, lowered and squashed as a child.
  uint16_t BodyAndShadow(InstanceBatch& batch, const char* lowDetailMesh = "", float below = 0.0f) {
    InstanceBatch::Part body, shadow;
    body.mesh = "Capsule";
    body.lowDetailMesh = lowDetailMesh;
    body.lowDetailBelow = below;
    body.material = engine::AssetRef<engine::Material>(crowd);
    shadow.mesh = "Disc";
    shadow.material = engine::AssetRef<engine::Material>(blob);
    // The product is translation times scale, so the scale applies first and the 0.02 offset stays
    // unscaled. It has to match the local position and scale given to the shadow object in the
    // comparison test.
    shadow.local = glm::scale(glm::translate(engine::Mat4(1.0f), Vec3(0, 0.02f, 0)), Vec3(0.9f, 1.0f, 0.9f));
    return batch.AddLook({body, shadow});
  }
  // Sets look, position and visibility and leaves the rest of the slot at its defaults; a caller
  // that needs a rotation or values sets them through the returned reference.
  InstanceBatch::Slot& Place(InstanceBatch& batch, uint16_t look, Vec3 at, bool visible = true) {
    InstanceBatch::Slot& slot = batch.slots.emplace_back();
    slot.look = look;
    slot.position = at;
    slot.visible = visible;
    return slot;
  }
  // Counts instances, not batches: it adds up `viewCount` over the batches that use the mesh.
  size_t DrawnWith(const char* mesh) const {
    size_t n = 0;
    for (const RenderBatch& b : queue.Batches()) {
      if (b.mesh->name == mesh) n += b.viewCount;
    }
    return n;
  }

  std::shared_ptr<engine::Material> crowd = MakeMaterial("Crowd");
  std::shared_ptr<engine::Material> blob = MakeMaterial("BlobShadow", Color(0, 0, 0, 0.5f));
  engine::RenderQueue queue{[](std::string_view name) { return engine::MeshLibrary::Find(name); }};
};

// Compares three rows of four floats, so `row1` and `row2` must lie directly behind `row0` in the
// instance. The tolerance is there because the object and the slot reach the same matrix by
// different arithmetic.
void ExpectRowsNear(const Vec4* a, const Vec4* b, const char* what) {
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[i][k], b[i][k], 1e-6f) << what << " row " << i << " column " << k;
  }
}

TEST_F(InstanceBatchTest, ASlotGivesTheInstancesOfACharacterObjectWithItsShadowChild) {
  const Vec3 at(2.0f, 0.5f, -1.0f);
  // A turn of 130 degrees is no symmetry of the axes, so a transposed or reversed rotation would
  // show in the rows.
  const engine::Quat facing = engine::QuatFromEuler(Vec3(0, 130, 0));
  // The character as objects: its body with the values in its property block, its shadow a child.
  engine::GameObject& character = Spawn("character");
  character.GetTransform().SetPositionAndRotation(at, facing);
  auto& body = character.AddComponent<engine::MeshRenderer>();
  body.mesh = "Capsule";
  body.sharedMaterial = engine::AssetRef<engine::Material>(crowd);
  engine::MaterialPropertyBlock& block = body.EditPropertyBlock();
  // The colour channels and the floats differ from one another, apart from the ones, so a value
  // landing in the wrong place is caught.
  block.SetColor("_Color1", Color(0.1f, 0.2f, 0.3f, 1));
  block.SetColor("_RimColor1", Color(0.4f, 0.5f, 0.6f, 1));
  block.SetColor("_SpecularColor1", Color(0.7f, 0.8f, 0.9f, 1));
  block.SetColor("_Color2", Color(0.15f, 0.25f, 0.35f, 1));
  block.SetColor("_RimColor2", Color(0.45f, 0.55f, 0.65f, 1));
  block.SetColor("_SpecularColor2", Color(0.75f, 0.85f, 0.95f, 1));
  block.SetFloat("_ColorLerp", 0.2f);
  block.SetFloat("_TexLerp", 0.6f);
  block.SetFloat("_Dance", 1.0f);
  block.SetFloat("_Length", 1.5f);
  block.SetFloat("_DT", 0.3f);
  engine::GameObject& shadowObject = Spawn("shadow", &character);
  shadowObject.GetTransform().SetLocalPosition(Vec3(0, 0.02f, 0));
  shadowObject.GetTransform().SetLocalScale(Vec3(0.9f, 1.0f, 0.9f));
  auto& shadow = shadowObject.AddComponent<engine::MeshRenderer>();
  shadow.mesh = "Disc";
  shadow.sharedMaterial = engine::AssetRef<engine::Material>(blob);
  queue.Build(Scene());
  ASSERT_EQ(queue.CrowdInstances().size(), 1u);
  ASSERT_EQ(queue.StandardInstances().size(), 1u);
  // Copied, not referenced, because the second Build refills the instance lists.
  const engine::CrowdInstance asObject = queue.CrowdInstances()[0];
  const engine::StandardInstance shadowAsObject = queue.StandardInstances()[0];
  // Takes the character and its shadow child out of the scene, so that the next Build yields one
  // crowd and one standard instance again, both from the slot.
  character.SetActive(false);

  // The same character as a slot: its values in the crowd instance's order, then its walk phase.
  InstanceBatch& batch = Spawn("crowd").AddComponent<InstanceBatch>();
  InstanceBatch::Slot& slot = Place(batch, BodyAndShadow(batch), at);
  slot.rotation = facing;
  // Six colours of four floats fill indices 0 to 23, and the five floats follow at 24 to 28 in the
  // order they were set above.
  const float values[] = {0.1f, 0.2f,  0.3f, 1, 0.4f,  0.5f,  0.6f,  1, 0.7f, 0.8f, 0.9f, 1,   0.15f, 0.25f, 0.35f,
                          1,    0.45f, 0.55f, 0.65f, 1, 0.75f, 0.85f, 0.95f, 1, 0.2f, 0.6f, 1.0f, 1.5f, 0.3f};
  std::copy(std::begin(values), std::end(values), slot.values.begin());
  // The test never chose a walk phase for the object, so the slot takes over the one found in the
  // object's instance.
  slot.values[29] = asObject.floats1.y;
  queue.Build(Scene());
  ASSERT_EQ(queue.CrowdInstances().size(), 1u);
  ASSERT_EQ(queue.StandardInstances().size(), 1u);
  const engine::CrowdInstance& asSlot = queue.CrowdInstances()[0];
  ExpectRowsNear(&asSlot.row0, &asObject.row0, "body");
  // Eight Vec4 are 32 floats, so the two behind index 29, which the test does not write, must
  // agree as well. The match is bit for bit, since these values are passed through and not
  // computed.
  EXPECT_EQ(std::memcmp(&asSlot.color1, &asObject.color1, sizeof(Vec4) * 8), 0) << "the values after the rows";
  const engine::StandardInstance& shadowAsSlot = queue.StandardInstances()[0];
  ExpectRowsNear(&shadowAsSlot.row0, &shadowAsObject.row0, "shadow");
  EXPECT_EQ(shadowAsSlot.color, shadowAsObject.color);
  EXPECT_EQ(shadowAsSlot.reveal, shadowAsObject.reveal) << "no cut, measured from the character's height";
}

TEST_F(InstanceBatchTest, OnlyShownSlotsInViewAreDrawnAndSmallOnesWithTheLowDetailMesh) {
  InstanceBatch& batch = Spawn("crowd").AddComponent<InstanceBatch>();
  // The capsule's sphere spans well over 0.06 of the view's height 10 m ahead, under it 40 m ahead.
  const uint16_t look = BodyAndShadow(batch, "Cube", 0.06f);
  // With a 60 degree view the visible height is about 11.5 m at 10 m and 46 m at 40 m, so 0.06 of
  // it is about 0.7 m and 2.8 m. A capsule between these sizes changes its mesh from the near to
  // the far slot.
  const struct {
    const char* what;
    Vec3 at;
    bool visible;
    const char* drawnAs;  // null: not drawn
  } slots[] = {
      {"near", Vec3(0, 0, 0), true, "Capsule"},
      {"far", Vec3(0, 0, 30), true, "Cube"},
      {"across the view's edge (from x = 5.7)", Vec3(6.2f, 0, 0), true, "Capsule"},
      {"hidden", Vec3(1, 0, 0), false, nullptr},
      {"behind the camera", Vec3(0, 0, -20), true, nullptr},
      {"far to the side", Vec3(40, 0, 0), true, nullptr},
  };
  for (const auto& s : slots) Place(batch, look, s.at, s.visible);
  const Vec3 eye(0, 0, -10);
  // The eye stands at z = -10, so a slot at z = 0 is 10 m ahead. There the view ends at 10 *
  // tan(30°), about 5.77, so the slot at x = 6.2 has its centre outside and is drawn because its
  // bounds reach in.
  const engine::Mat4 view = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 100.0f) *
                            glm::lookAtLH(eye, eye + Vec3(0, 0, 1), Vec3(0, 1, 0));

  queue.Build(Scene(), &view);
  std::vector<Vec3> drawn;
  // The translation sits in the w of each row. These slots are not rotated and the body part has
  // no offset, so it can be compared with the slot's position exactly.
  for (const engine::CrowdInstance& i : queue.CrowdInstances()) drawn.push_back(Vec3(i.row0.w, i.row1.w, i.row2.w));
  for (const auto& s : slots) {
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), s.at), s.drawnAs ? 1 : 0) << "the " << s.what << " slot";
  }
  EXPECT_EQ(DrawnWith("Capsule"), 2u);
  EXPECT_EQ(DrawnWith("Cube"), 1u);
  EXPECT_EQ(DrawnWith("Disc"), 3u) << "the shadow has no low-detail mesh: every drawn slot's shadow";
  // Slots are counted here, not parts: the one behind the camera and the one far to the side. The
  // hidden slot does not count as culled.
  EXPECT_EQ(queue.CulledCount(), 2u);

  {
    test::AllocationCounter allocations;
    // The Build before it has already grown the storage for this scene and view, so this one must
    // get by without allocating.
    queue.Build(Scene(), &view);
    EXPECT_EQ(allocations.Count(), 0) << "a frame like the last one reuses its storage";
  }
  queue.Build(Scene());
  // Six slots less the hidden one. Without a view there is no size to judge by, so the far slot
  // goes back to the capsule too.
  EXPECT_EQ(DrawnWith("Capsule"), 5u) << "without a view, every shown slot in its own mesh";
  EXPECT_EQ(DrawnWith("Cube"), 0u);

  batch.SetEnabled(false);
  queue.Build(Scene());
  EXPECT_TRUE(queue.CrowdInstances().empty()) << "a disabled batch draws nothing";
}

TEST_F(InstanceBatchTest, AMeshNotInTheLibraryIsReportedAndItsPartLeftOut) {
  InstanceBatch& batch = Spawn("crowd").AddComponent<InstanceBatch>();
  InstanceBatch::Part missing;
  missing.mesh = "NoSuchMesh";
  missing.material = engine::AssetRef<engine::Material>(crowd);
  // The look with the unknown mesh comes first, so the single crowd instance below shows that the
  // queue carries on past it.
  Place(batch, batch.AddLook({missing}), Vec3(0));
  Place(batch, BodyAndShadow(batch), Vec3(0));
  queue.Build(Scene());
  ASSERT_EQ(queue.UnknownMeshes().size(), 1u);
  EXPECT_EQ(queue.UnknownMeshes()[0], "NoSuchMesh");
  EXPECT_EQ(queue.CrowdInstances().size(), 1u) << "the other look is drawn";
}

}  // namespace
