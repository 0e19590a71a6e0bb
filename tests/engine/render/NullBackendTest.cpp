/*
 * Exercises the engine's render-side components with a backend that only counts frames: property
 * ids, materials and property blocks, the camera, particles, animators and rigs. Tests spawn
 * objects in the fixture's scene, set values on their components and read them back, mostly
 * without running a frame. The two camera tests belong together: one checks the way from world
 * points to pixels, the other sends such pixels back as rays and expects them to meet the points
 * they came from.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/RigWeight.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec3;

// Adds nothing to the scene fixture but a name for these tests. GoogleTest makes a new fixture
// object for each test, so spawned objects do not carry over.
class NullBackendTest : public test::SceneFixture {};

// Ids are compared with one another and not with fixed numbers, apart from 0, which must not be
// given out here.
TEST_F(NullBackendTest, PropertyIdsAreStablePerName) {
  int a = engine::ShaderProperty::PropertyToID("_TexLerp");
  EXPECT_EQ(engine::ShaderProperty::PropertyToID("_TexLerp"), a);
  EXPECT_NE(engine::ShaderProperty::PropertyToID("_Color1"), a);
  EXPECT_EQ(engine::ShaderProperty::NameOf(a), "_TexLerp");
  EXPECT_NE(a, 0);
}

TEST_F(NullBackendTest, RenderersKeepTheirOwnMaterialInstanceAndPropertyBlock) {
  auto shared = std::make_shared<engine::Material>();
  shared->SetFloat("_DiscardFactor", 0.35f);
  auto& a = Spawn("a").AddComponent<engine::MeshRenderer>();
  auto& b = Spawn("b").AddComponent<engine::MeshRenderer>();
  a.sharedMaterial = engine::AssetRef<engine::Material>(shared);
  b.sharedMaterial = engine::AssetRef<engine::Material>(shared);
  const int discard = engine::ShaderProperty::PropertyToID("_DiscardFactor");
  // GetMaterial gives the renderer an instance of its own, so the write stays out of the shared
  // material. ActiveMaterial then returns that instance for `a` and still the shared one for `b`.
  a.GetMaterial().SetFloat(discard, 1.55f);
  EXPECT_EQ(*a.ActiveMaterial()->GetFloat(discard), 1.55f);
  EXPECT_EQ(*b.ActiveMaterial()->GetFloat(discard), 0.35f) << "the other renderer still shares the original";
  EXPECT_EQ(*shared->GetFloat(discard), 0.35f);
  auto texture = std::make_shared<engine::Texture>();
  a.GetMaterial().SetMainTexture(texture);
  EXPECT_EQ(a.ActiveMaterial()->MainTexture(), texture.get());

  engine::MaterialPropertyBlock block;
  // The block is a local copy: it is read out, changed and handed back. The two Set calls do not
  // reach the renderer by themselves, and the whole round counts as one write.
  a.GetPropertyBlock(block);
  block.SetColor("_Color1", engine::Color(0.75f, 0.75f, 0.75f, 1));
  block.SetFloat("_TexLerp", 0.25f);
  a.SetPropertyBlock(block);
  EXPECT_EQ(a.PropertyBlockWrites(), 1);
  // Set by name and read by id, so both ways must lead to the same entry.
  EXPECT_EQ(*a.PropertyBlock().GetFloat(engine::ShaderProperty::PropertyToID("_TexLerp")), 0.25f);
  EXPECT_EQ(*a.PropertyBlock().GetColor(engine::ShaderProperty::PropertyToID("_Color1")),
            engine::Color(0.75f, 0.75f, 0.75f, 1));
  EXPECT_FALSE(b.PropertyBlock().Has(engine::ShaderProperty::PropertyToID("_TexLerp")));
  a.SetEnabled(false);
  EXPECT_FALSE(a.IsActiveAndEnabled());
  Step();
  // The cast holds only because the fixture runs the engine with the null backend. The one Step
  // gives one frame, even with renderer `a` disabled.
  EXPECT_EQ(static_cast<engine::NullRenderBackend&>(engine.RenderBackend()).FramesRendered(), 1);
}

TEST_F(NullBackendTest, TheMainCameraMapsWorldPointsToScreenPixels) {
  engine.GetScreen().SetSize(540, 960);
  auto& camObject = Spawn("camera");
  camObject.SetTag("MainCamera");
  auto& cam = camObject.AddComponent<engine::Camera>();
  camObject.GetTransform().SetPosition(Vec3(0, 0, -10));
  EXPECT_EQ(engine::Camera::Main(engine), &cam);
  Vec3 centre = cam.WorldToScreenPoint(Vec3(0, 0, 0));
  // Half of 540 by 960, since the point lies straight ahead. The z that comes back is the distance
  // in front of the camera, from -10 to 0, and not a value between 0 and 1.
  EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-3f);
  Vec3 right = cam.WorldToScreenPoint(Vec3(1, 0, 0));
  Vec3 up = cam.WorldToScreenPoint(Vec3(0, 1, 0));
  EXPECT_GT(right.x, centre.x) << "+x is to the right on screen";
  EXPECT_GT(up.y, centre.y) << "+y is up on screen";
  // Switches off the object and not the camera component; that alone must take it out of Main's
  // reach.
  camObject.SetActive(false);
  EXPECT_EQ(engine::Camera::Main(engine), nullptr);
}

TEST_F(NullBackendTest, AScreenPointsRayPassesThroughTheWorldPointsDrawnThere) {
  auto& camObject = Spawn("camera");
  auto& cam = camObject.AddComponent<engine::Camera>();
  camObject.GetTransform().SetPosition(Vec3(0, 0, -10));
  // Looking along +z: the centre's ray starts on the near plane and goes straight ahead.
  const engine::Ray centre = cam.ScreenPointToRay(engine::Vec2(270, 480), 540, 960);
  // Rays start on the near plane and not at the eye, hence nearClip added to the camera's z of
  // -10.
  EXPECT_NEAR(glm::length(centre.origin - Vec3(0, 0, -10 + cam.nearClip)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(centre.direction - Vec3(0, 0, 1)), 0.0f, 1e-5f);
  // A camera looking down at the ground from above and behind, as the game's does.
  camObject.GetTransform().SetPosition(Vec3(3, 11, -9.5f));
  camObject.GetTransform().SetEulerAngles(Vec3(48, 20, 0));
  for (const Vec3 world : {Vec3(3, 0, 0), Vec3(-2, 0, 6), Vec3(7, 1.5f, 12)}) {
    const Vec3 screen = cam.WorldToScreenPoint(world, 540, 960);
    // Only x and y are passed on. The depth is dropped, so the ray has to pass through the point
    // at whatever distance it lies.
    const engine::Ray ray = cam.ScreenPointToRay(engine::Vec2(screen.x, screen.y), 540, 960);
    const Vec3 toPoint = world - ray.origin;
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_GT(glm::dot(toPoint, ray.direction), 0.0f) << "the point lies ahead of the camera";
    // With a direction of unit length, the length of this cross product is the point's distance
    // from the ray's line, so the tolerance is a millimetre when units are metres.
    EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0.0f, 1e-3f) << "the ray misses " << world.x;
  }
}

TEST_F(NullBackendTest, ParticlesAnimatorsAndRigsKeepWhatTheGameSets) {
  auto& p = Spawn().AddComponent<engine::ParticleSystem>();
  p.startColor = engine::Color(1, 0, 0, 1);
  p.Play();
  EXPECT_TRUE(p.IsPlaying());
  p.Stop();
  EXPECT_FALSE(p.IsPlaying());
  // Counts the calls to Play; asking IsPlaying adds nothing.
  EXPECT_EQ(p.PlayCount(), 1);
  EXPECT_EQ(p.StopCount(), 1);

  auto& a = Spawn().AddComponent<engine::Animator>();
  int speed = engine::Animator::StringToHash("Speed");
  EXPECT_EQ(speed, engine::Animator::StringToHash("Speed"));
  a.SetFloat(speed, 0.5f);
  // Set through the hash and read through the name, so both must reach the same parameter.
  EXPECT_EQ(a.GetFloat("Speed"), 0.5f);
  a.Play("Walk", 0, 0.25f);
  EXPECT_EQ(a.CurrentState(), "Walk");
  // No frame runs between Play and this line, so the start time of 0.25 comes back unchanged.
  EXPECT_EQ(a.NormalizedTime(), 0.25f);

  auto& rig = Spawn().AddComponent<engine::RigWeight>();
  rig.weight = 0.95f;
  EXPECT_EQ(rig.weight, 0.95f);
}

}  // namespace
