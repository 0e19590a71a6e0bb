// The animation texture bakers: how many frames a clip gets and when they are sampled, the
// texture sizes, names and untouched columns, the kernel's dispatch size, the clip list an added
// clip baker fills, the render texture conversion, and — for all three bakers on a shipped
// character — that every baked texel is the CPU-skinned vertex at that frame's time.

#include <gtest/gtest.h>

#include "AnimationClipTextureBaker.h"
#include "AnimationTextureBaker.h"
#include "AnimatorTextureBaker.h"
#include "BakerFixture.h"
#include "BoneTest.h"
#include "RenderTextureToTexture2D.h"
#include "Visual/Art/Humanoid.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationBaking.h"
#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/TexelCodec.h"
#include "support/LogCapture.h"

namespace {

using engine::Vec3;
using engine::Vec4;

// Shared fixture for the suites below. Clip baker tests bake synchronously by calling Bake(),
// while tests of the other two bakers have to step the engine.
class AnimationBakerTest : public test::BakerFixture {
 protected:
  // Adds a clip baker with its info texture kernel already set. The caller still has to fill clips
  // and then call Bake().
  AnimationClipTextureBaker& ClipBaker(engine::GameObject& o) {
    auto& baker = o.AddComponent<AnimationClipTextureBaker>();
    baker.infoTexGen = engine::baking::InfoTexGen(engine.Graphics());
    return baker;
  }
};

// A clip length in seconds and the frame count expected for it. With 0.05 s frames, 1.0 s gives
// 20, baked as 32; 0.8 s gives exactly 16 and stays 16; 1.5 s gives 30, again 32.
struct SampleCase {
  float length;
  int frames;
};

class SampleTimes : public AnimationBakerTest, public ::testing::WithParamInterface<SampleCase> {};

// Frame f is sampled at f × length / frames, so the clip's end is never sampled: for 1.5 s over 32
// frames the step is 0.046875 s and the last sample is at 1.453125 s.
TEST_P(SampleTimes, AreEvenlySpacedOverTheClip) {
  auto mesh = SliderMesh(3);
  engine::GameObject& o = SpawnSkinned("Slider", *mesh);
  auto& baker = ClipBaker(o);
  baker.clips = {SlideClip("Slide", GetParam().length)};
  baker.Bake();
  // Render textures are found by object name, clip name and suffix, joined with dots.
  auto position = engine.Graphics().RenderTextures().Find("Slider.Slide.posTex");
  ASSERT_NE(position, nullptr);
  ASSERT_EQ(position->Height(), GetParam().frames);
  EXPECT_EQ(position->Width(), 4);
  EXPECT_EQ(position->Format(), engine::RenderTextureFormat::ARGBHalf);
  for (int f = 0; f < GetParam().frames; ++f) {
    // The clip moves x by 1 a second, so the baked x is the time the frame was sampled at.
    const float time = static_cast<float>(f) * GetParam().length / static_cast<float>(GetParam().frames);
    // Column 2 is the last of the three vertices and row f is the frame. The expected time is
    // rounded to half precision first because the texture stores halves, which lets the comparison
    // be exact; 0.8 s over 16 frames gives times such as 0.15 that a half cannot hold.
    EXPECT_EQ(position->GetTexel(2, f), Vec4(engine::RoundToHalf(time), 2.0f, 0.0f, 1.0f)) << "frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(AnimationBakerTest, SampleTimes,
                         ::testing::Values(SampleCase{1.0f, 32}, SampleCase{0.8f, 16}, SampleCase{1.5f, 32}));

// 1000 vertices need a texture 1024 wide, which leaves columns 1000 to 1023 with no vertex behind
// them.
TEST_F(AnimationBakerTest, ColumnsPastTheLastVertexStayTransparentBlack) {
  auto mesh = SliderMesh(1000);
  engine::GameObject& o = SpawnSkinned("Wide", *mesh);
  ClipBaker(o).clips = {SlideClip("Slide", 1.0f)};
  o.GetComponent<AnimationClipTextureBaker>()->Bake();
  for (const char* suffix : {"posTex", "normTex", "tanTex"}) {
    auto t = engine.Graphics().RenderTextures().Find(std::string("Wide.Slide.") + suffix);
    ASSERT_NE(t, nullptr) << suffix;
    ASSERT_EQ(t->Width(), 1024);
    for (int y = 0; y < t->Height(); ++y) {
      // Starting at 990 covers the last ten written columns as well as the 24 unused ones, so a
      // bake that stops short fails just like one that runs over.
      for (int x = 990; x < 1024; ++x) {
        const Vec4 texel = t->GetTexel(x, y);
        if (x < 1000) {
          ASSERT_EQ(texel.a, 1.0f) << suffix << " vertex " << x << " frame " << y << " was written";
        } else {
          // The dispatch covers whole groups of 8, so the kernel also runs for columns past the
          // last vertex; these must still read as zero, alpha included.
          ASSERT_EQ(texel, Vec4(0.0f)) << suffix << " column " << x << " frame " << y;
        }
      }
    }
  }
  // The clip only moves the mesh, so the last vertex keeps its rest normal and tangent in any
  // frame. Frame 5 stands for them all.
  EXPECT_EQ(Texel("Wide.Slide.normTex", 999, 5), Vec4(0, 0, 1, 1));
  EXPECT_EQ(Texel("Wide.Slide.tanTex", 999, 5), Vec4(1, 0, 0, 1));
}

// Vertex count and clip length going in, thread groups in x, y and z coming out.
struct DispatchCase {
  int vertices;
  float length;
  glm::ivec3 groups;
};

class DispatchSizes : public AnimationBakerTest, public ::testing::WithParamInterface<DispatchCase> {};

// 1024 vertices and 32 frames give 1024 / 8 + 1 = 129 by 32 / 8 + 1 = 5 groups, although 128 by 4
// would already cover the texture. 17 vertices and 0.2 s, which is 4 frames, give 2 + 1 = 3 by 0 +
// 1 = 1.
TEST_P(DispatchSizes, AreOneGroupMoreThanTheDivisionGives) {
  auto mesh = SliderMesh(GetParam().vertices);
  engine::GameObject& o = SpawnSkinned("Slider", *mesh);
  ClipBaker(o).clips = {SlideClip("Slide", GetParam().length)};
  o.GetComponent<AnimationClipTextureBaker>()->Bake();
  // One clip must cost exactly one dispatch, which also makes reading element 0 below valid.
  ASSERT_EQ(device.dispatches.size(), 1u);
  EXPECT_EQ(device.dispatches[0], GetParam().groups);
}

// Groups of 8 × 8: ⌊V / 8⌋ + 1 by ⌊F / 8⌋ + 1, even when 8 divides exactly.
INSTANTIATE_TEST_SUITE_P(AnimationBakerTest, DispatchSizes,
                         ::testing::Values(DispatchCase{1000, 1.0f, {126, 5, 1}}, DispatchCase{1024, 1.0f, {129, 5, 1}},
                                           DispatchCase{3, 0.8f, {1, 3, 1}}, DispatchCase{17, 0.2f, {3, 1, 1}}));

// Runs all three bakers in one engine and compares the complete list of names, so a missing, extra
// or misnamed texture fails. The tangent suffix differs: tanTex from the clip baker, tangentTex
// from the other two.
TEST_F(AnimationBakerTest, EachBakerNamesItsTexturesAfterItsObjectAndClip) {
  auto mesh = SliderMesh(3);
  engine::GameObject& a = SpawnSkinned("ByClip", *mesh);
  ClipBaker(a).clips = {SlideClip("Slide", 0.5f)};
  a.GetComponent<AnimationClipTextureBaker>()->Bake();

  engine::GameObject& b = SpawnSkinned("ByAnimation", *mesh);
  // The clip is called Slide but added as Sliding, which shows that this baker uses the name the
  // clip was added under.
  b.AddComponent<engine::Animation>().AddClip(SlideClip("Slide", 0.5f), "Sliding");
  b.AddComponent<AnimationTextureBaker>().infoTexGen = engine::baking::InfoTexGen(engine.Graphics());

  engine::GameObject& c = SpawnSkinned("ByAnimator", *mesh);
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->animationClips = {SlideClip("Slide", 0.5f)};
  c.AddComponent<engine::Animator>().SetController(controller);
  auto& animatorBaker = c.AddComponent<AnimatorTextureBaker>();
  animatorBaker.infoTexGen = engine::baking::InfoTexGen(engine.Graphics());
  Step(1);
  EXPECT_TRUE(b.GetComponent<AnimationTextureBaker>()->Baked()) << "before its first frame";
  EXPECT_FALSE(animatorBaker.Done()) << "the animator baker takes a frame per sample";
  // A 0.5 s clip has 10 frames of 0.05 s, baked as 16, so the animator baker gets 16 more steps
  // and one to spare.
  Step(16 + 1);
  EXPECT_TRUE(animatorBaker.Done());

  std::vector<std::string> names = engine.Graphics().RenderTextures().Names();
  // Sorted so that the test does not depend on the order in which the library lists its textures.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ByAnimation.Sliding.normTex", "ByAnimation.Sliding.posTex",
                                             "ByAnimation.Sliding.tangentTex", "ByAnimator.Slide.normTex",
                                             "ByAnimator.Slide.posTex", "ByAnimator.Slide.tangentTex",
                                             "ByClip.Slide.normTex", "ByClip.Slide.posTex", "ByClip.Slide.tanTex"}));
}

// The two sources are not merged: with both components present, only the Animation component's
// clips are taken, in the order they were added, and the controller's Cheer is left out. The lists
// hold shared pointers, so the very same clip objects are expected, not equal copies.
TEST_F(AnimationBakerTest, AddedClipBakerTakesTheAnimationComponentsClipsBeforeTheAnimators) {
  auto walk = SlideClip("Walk", 1.0f), idle = SlideClip("Idle", 2.0f);
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->animationClips = {SlideClip("Cheer", 1.0f), walk};

  engine::GameObject& both = Spawn("Both");
  auto& animation = both.AddComponent<engine::Animation>();
  animation.AddClip(walk);
  animation.AddClip(idle);
  both.AddComponent<engine::Animator>().SetController(controller);
  EXPECT_EQ(AnimationClipTextureBaker::AddInEditor(both).clips,
            (std::vector<std::shared_ptr<const engine::AnimationClip>>{walk, idle}));

  engine::GameObject& animatorOnly = Spawn("AnimatorOnly");
  animatorOnly.AddComponent<engine::Animator>().SetController(controller);
  EXPECT_EQ(AnimationClipTextureBaker::AddInEditor(animatorOnly).clips, controller->animationClips);

  engine::GameObject& neither = Spawn("Neither");
  auto& kept = neither.AddComponent<AnimationClipTextureBaker>();
  kept.clips = {idle};
  // With neither component to take clips from, Reset() must leave a list filled by hand as it was.
  kept.Reset();
  EXPECT_EQ(kept.clips, (std::vector<std::shared_ptr<const engine::AnimationClip>>{idle}));
}

// Covers an object without a skinned mesh and a clip of 0.03 s, too short for a single 0.05 s
// frame. Each must log an error that names the object.
TEST_F(AnimationBakerTest, MissingInputsAreReportedNotBaked) {
  test::LogCapture log;
  engine::GameObject& bare = Spawn("Bare");
  auto& baker = ClipBaker(bare);
  baker.clips = {SlideClip("Slide", 1.0f)};
  baker.Bake();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                      "AnimationClipTextureBaker on 'Bare': no skinned mesh renderer with a mesh to bake"));
  auto mesh = SliderMesh(3);
  engine::GameObject& o = SpawnSkinned("Short", *mesh);
  auto& shortBaker = ClipBaker(o);
  shortBaker.clips = {SlideClip("Blink", 0.03f)};
  shortBaker.Bake();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                      "AnimationClipTextureBaker on 'Short': clip 'Blink' is shorter than one 0.05 s frame and "
                      "cannot be baked"));
  // Checked after both failures: neither may leave a texture behind, not even an empty one.
  EXPECT_TRUE(engine.Graphics().RenderTextures().Names().empty());
}

// --- RenderTextureToTexture2D ---

struct ConvertCase {
  // The source format, the readable format it must become, and whether the conversion has to log
  // an error. Formats without a match fall back to ARGB32 and do log.
  engine::RenderTextureFormat from;
  engine::TextureFormat to;
  bool logsError;
};

class Conversions : public AnimationBakerTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(Conversions, PickTheReadableFormatFromTheTable) {
  test::LogCapture log;
  engine::RenderTexture rt(6, 3, 0, GetParam().from);
  rt.Create(engine.Graphics().Device());
  engine.Graphics().SetActiveTarget(&rt);
  engine.Graphics().ClearActive(Vec4(0.5f, 0.25f, 1.0f, 1.0f));
  // The target is unbound before converting, so the later check for a null active target shows
  // that Convert leaves none bound.
  engine.Graphics().SetActiveTarget(nullptr);
  std::unique_ptr<engine::Texture2D> t = RenderTextureToTexture2D::Convert(rt);
  EXPECT_EQ(t->Format(), GetParam().to);
  EXPECT_EQ(t->Width(), 6);
  EXPECT_EQ(t->Height(), 3);
  EXPECT_EQ(t->MipmapCount(), 1);
  EXPECT_EQ(engine.Graphics().ActiveTarget(), nullptr);
  // Compared with the flag in both directions, so a supported format that logs the error fails
  // too. The text has to match the logged message letter for letter, spelling included.
  EXPECT_EQ(log.Has(engine::LogLevel::Error, "Unsuported RenderTextureFormat."), GetParam().logsError);
  // Pixels are compared only for the float formats, which hold 0.5, 0.25 and 1 exactly. Eight bits
  // cannot: 0.25 × 255 is 63.75.
  if (GetParam().from == engine::RenderTextureFormat::ARGBHalf ||
      GetParam().from == engine::RenderTextureFormat::ARGBFloat) {
    // The far corner of the 6 × 3 image, so a copy that misses the last column or row is noticed.
    EXPECT_EQ(t->GetPixel(5, 2), Vec4(0.5f, 0.25f, 1.0f, 1.0f));
  }
}

INSTANTIATE_TEST_SUITE_P(
    AnimationBakerTest, Conversions,
    ::testing::Values(ConvertCase{engine::RenderTextureFormat::ARGB32, engine::TextureFormat::ARGB32, false},
                      ConvertCase{engine::RenderTextureFormat::ARGBHalf, engine::TextureFormat::RGBAHalf, false},
                      ConvertCase{engine::RenderTextureFormat::ARGBFloat, engine::TextureFormat::RGBAFloat, false},
                      ConvertCase{engine::RenderTextureFormat::ARGBInt, engine::TextureFormat::RGBA32, false},
                      ConvertCase{engine::RenderTextureFormat::RFloat, engine::TextureFormat::ARGB32, true},
                      ConvertCase{engine::RenderTextureFormat::RGHalf, engine::TextureFormat::ARGB32, true}));

// --- Baked textures against CPU skinning, for each baker on the builder ---

enum class BakerKind { Clip, Animation, Animator };

// Runs the same comparison for each baker, with the expected values skinned on the CPU from a
// separate object.
class BakedEqualsSkinned : public AnimationBakerTest, public ::testing::WithParamInterface<BakerKind> {
 protected:
  // Dereferenced without a check, so the mesh must be in the library by the time this member is
  // initialised, which happens after the base fixture is constructed.
  const engine::MeshData& mesh = *engine::MeshLibrary::Find("Worker_Builder");
};

// Within what a half float keeps: 11 significant bits, and a little for the float sums on the way.
void ExpectHalfOf(const Vec4& baked, const Vec3& expected, const std::string& what) {
  // Alpha is not compared. For an expected 1.5 the tolerance is 1.5 / 1024 + 0.0001, about 0.0016;
  // the constant part keeps values near zero from needing an exact match. A failure ends only this
  // call, and the caller's loops go on.
  for (int c = 0; c < 3; ++c) {
    ASSERT_NEAR(baked[c], expected[c], std::fabs(expected[c]) / 1024.0f + 1e-4f) << what << " channel " << c;
  }
}

TEST_P(BakedEqualsSkinned, AtEveryFrameAndVertex) {
  engine::GameObject& o = SpawnSkinned("Builder", mesh);
  const std::vector<std::shared_ptr<const engine::AnimationClip>> clips = {
      Visual::Art::humanoid::IdleClip(), Visual::Art::humanoid::WalkClip(), Visual::Art::humanoid::CheerClip()};
  // The bakers' clips animate paths from the object they sit on; the body is a child here.
  std::vector<std::shared_ptr<const engine::AnimationClip>> rooted;
  for (const auto& clip : clips) {
    // The shipped clips are const and shared, so the paths are changed in a copy. Keeping name,
    // length and wrap mode keeps the texture names and frame counts the same.
    auto copy = std::make_shared<engine::AnimationClip>(clip->Name(), clip->Length(), clip->wrapMode);
    for (const engine::TransformCurve& curve : clip->Curves()) {
      // Curve() returns a reference into the copy, so the three assignments below fill the new
      // clip directly.
      engine::TransformCurve& moved = copy->Curve("Body/" + curve.path);
      moved.position = curve.position;
      moved.rotation = curve.rotation;
      moved.scale = curve.scale;
    }
    rooted.push_back(copy);
  }
  const char* tangentSuffix = "tangentTex";
  switch (GetParam()) {
    case BakerKind::Clip: {
      auto& baker = ClipBaker(o);
      baker.clips = rooted;
      baker.Bake();
      tangentSuffix = "tanTex";
      break;
    }
    case BakerKind::Animation: {
      auto& animation = o.AddComponent<engine::Animation>();
      for (const auto& clip : rooted) animation.AddClip(clip);
      // The kernel is set before the step because this baker does its work during the object's
      // first frame.
      o.AddComponent<AnimationTextureBaker>().infoTexGen = engine::baking::InfoTexGen(engine.Graphics());
      Step(1);
      break;
    }
    case BakerKind::Animator: {
      auto controller = std::make_shared<engine::AnimatorController>();
      controller->animationClips = rooted;
      o.AddComponent<engine::Animator>().SetController(controller);
      auto& baker = o.AddComponent<AnimatorTextureBaker>();
      baker.infoTexGen = engine::baking::InfoTexGen(engine.Graphics());
      // This baker takes one sample a frame across all three clips. The limit of 400 steps makes a
      // baker that never finishes fail the assertion below instead of hanging the test.
      for (int i = 0; i < 400 && !baker.Done(); ++i) Step(1);
      ASSERT_TRUE(baker.Done());
      break;
    }
  }

  // The reference: a second character posed by sampling the clip at f × length / F and skinned.
  engine::GameObject& reference = SpawnSkinned("Reference", mesh);
  // The renderer sits on the child body, while the clips are sampled from the object above it.
  auto* skin = reference.GetComponentInChildren<engine::SkinnedMeshRenderer>();
  engine::MeshData expected;
  const int vertexCount = static_cast<int>(mesh.vertices.size());
  for (const auto& clip : rooted) {
    // Worked out from the clip length and then compared with the texture height, so the loop below
    // covers every row that was baked.
    const int frames = engine::baking::FrameCount(clip->Length());
    auto pos = engine.Graphics().RenderTextures().Find("Builder." + clip->Name() + ".posTex");
    auto norm = engine.Graphics().RenderTextures().Find("Builder." + clip->Name() + ".normTex");
    auto tan = engine.Graphics().RenderTextures().Find("Builder." + clip->Name() + "." + tangentSuffix);
    ASSERT_TRUE(pos && norm && tan) << clip->Name();
    ASSERT_EQ(pos->Height(), frames);
    ASSERT_EQ(pos->Width(), 1024);
    for (int f = 0; f < frames; ++f) {
      // Sampling poses the reference's transforms and BakeMesh then skins from that pose, so the
      // order matters. The same MeshData is refilled for each frame.
      clip->SampleAnimation(reference, static_cast<float>(f) * clip->Length() / static_cast<float>(frames));
      skin->BakeMesh(expected);
      for (int v = 0; v < vertexCount; ++v) {
        const std::string at = clip->Name() + " frame " + std::to_string(f) + " vertex " + std::to_string(v);
        ExpectHalfOf(pos->GetTexel(v, f), expected.vertices[v].position, "position " + at);
        ExpectHalfOf(norm->GetTexel(v, f), expected.vertices[v].normal, "normal " + at);
        // Only the tangent's direction is compared; its fourth component is dropped by the
        // conversion to Vec3.
        ExpectHalfOf(tan->GetTexel(v, f), Vec3(expected.tangents[v]), "tangent " + at);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AnimationBakerTest, BakedEqualsSkinned,
                         ::testing::Values(BakerKind::Clip, BakerKind::Animation, BakerKind::Animator),
                         [](const auto& info) {
                           switch (info.param) {
                             // Each return builds a std::string because all returns of the lambda
                             // must deduce the same type. The test framework needs these names to
                             // be unique and made of letters, digits or underscores.
                             case BakerKind::Clip: return std::string("ClipBaker");
                             case BakerKind::Animation: return std::string("AnimationBaker");
                             case BakerKind::Animator: return std::string("AnimatorBaker");
                           }
                           // None of the three kinds reaches this; it gives the lambda a value on
                           // every path.
                           return std::string();
                         });

// The bind pose is captured once, in the first frame, while the pose is worked out again in each
// frame from where bone and viewer are then.
TEST_F(AnimationBakerTest, BoneTestShowsTheBonesBindPoseAndItsPoseEveryFrame) {
  engine::GameObject& viewer = Spawn("Viewer");
  viewer.GetTransform().SetPosition(Vec3(1, 2, 3));
  engine::GameObject& bone = Spawn("Bone");
  bone.GetTransform().SetPosition(Vec3(0, 1, 0));
  auto& test = viewer.AddComponent<BoneTest>();
  test.bone = bone;
  Step(1);
  // The viewer's local space taken into the bone's. With the viewer at (1, 2, 3) and the bone at
  // (0, 1, 0) this is a translation by (1, 1, 3), and in the first frame both matrices must equal
  // it.
  const engine::Mat4 bind = bone.GetTransform().WorldToLocal() * viewer.GetTransform().LocalToWorld();
  EXPECT_EQ(test.bindPose, bind);
  EXPECT_EQ(test.pose, bind);
  bone.GetTransform().SetPosition(Vec3(0, 5, 0));
  Step(1);
  EXPECT_EQ(test.bindPose, bind) << "taken once";
  // Matrices are indexed by column first, so [3][1] is the y of the translation: the viewer's 2
  // minus the bone's new 5 gives -3.
  EXPECT_NEAR(test.pose[3][1], 2.0f - 5.0f, 1e-6f) << "the viewer seen from the moved bone";
}

}  // namespace
