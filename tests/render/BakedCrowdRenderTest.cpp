// The crowd drawn from baked animation textures: seen from the side, standing builders keep their
// feet together while walking ones (_TexLerp 1) stride, in the same picture; the leader, a skinned
// mesh, is drawn in the pose its animator gives it.

#include <gtest/gtest.h>

#include <algorithm>

#include "CharacterAnimationFiles.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/render/BakedAnimation.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/SceneShaders.h"
#include "render/RenderFixture.h"

namespace {

using engine::Vec3;

class BakedCrowdRenderTest : public test::RenderFixture {
 protected:

  void SetUp() override {
    RenderFixture::SetUp();
    std::string error;
    auto baked = CharacterAnimationFiles::Bake("Worker_Builder", error);
    ASSERT_NE(baked, nullptr) << error;
    engine.Graphics().BakedAnimations().Register(baked);
    // From the side (+x, looking along -x), so a stride shows as feet apart on screen.
    SpawnCamera(Vec3(14, 0.6f, 0), Vec3(0, -90, 0));
  }

  engine::GameObject& Builder(float z, float texLerp) {
    engine::GameObject& o = SpawnMesh("Builder", "Worker_Builder", "Crowd", engine::Color(0.95f, 0.63f, 0.03f));
    o.GetTransform().SetPosition(Vec3(0, 0, z));
    o.GetComponent<engine::MeshRenderer>()->EditPropertyBlock().SetFloat(
        engine::ShaderProperty::PropertyToID("_TexLerp"), texLerp);
    return o;
  }

  /// How far apart (in metres along z) the drawn pixels of the character at `z` reach at ankle
  /// height: the pixels that differ from the picture without characters.
  float FeetSpread(const engine::ImageRGBA& with, const engine::ImageRGBA& without, float z) {
    const engine::Vec2 left = ToImage(Vec3(0, 0.06f, z - 0.6f)), right = ToImage(Vec3(0, 0.06f, z + 0.6f));
    const int y0 = static_cast<int>(ToImage(Vec3(0, 0.12f, z)).y), y1 = static_cast<int>(ToImage(Vec3(0, 0.0f, z)).y);
    int lo = 1 << 30, hi = -1;
    for (int y = y0; y <= y1; ++y) {
      for (int x = static_cast<int>(std::min(left.x, right.x)); x <= static_cast<int>(std::max(left.x, right.x)); ++x) {
        if (x < 0 || x >= with.width || y < 0 || y >= with.height) continue;
        const uint8_t* a = with.At(x, y);
        const uint8_t* b = without.At(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
      }
    }
    if (hi < lo) return 0.0f;
    const float metresPerPixel = 1.2f / std::fabs(right.x - left.x);
    return static_cast<float>(hi - lo + 1) * metresPerPixel;
  }
};

TEST_F(BakedCrowdRenderTest, StandingAndWalkingWorkersShowTwoPosesAtOnce) {
  const engine::ImageRGBA empty = RenderFrames(1);
  const float idleZ[] = {-4.5f, -3.3f, -2.1f}, walkZ[] = {0.3f, 1.5f, 2.7f, 3.9f};
  for (float z : idleZ) Builder(z, 0.0f);
  for (float z : walkZ) Builder(z, 1.0f);
  const engine::ImageRGBA shot = RenderFrames(20);
  Keep(shot, "baked_crowd_two_poses");
  ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();
  float idleWidest = 0.0f, walkWidest = 0.0f;
  for (float z : idleZ) {
    const float spread = FeetSpread(shot, empty, z);
    EXPECT_GT(spread, 0.1f) << "a standing worker at z " << z << " is drawn";
    idleWidest = std::max(idleWidest, spread);
  }
  for (float z : walkZ) walkWidest = std::max(walkWidest, FeetSpread(shot, empty, z));
  // Feet together are a shoe long (0.19 m); a stride puts them some 0.5 m apart.
  EXPECT_LT(idleWidest, 0.3f);
  EXPECT_GT(walkWidest, 0.4f);
}

TEST_F(BakedCrowdRenderTest, TheLeaderIsDrawnInItsAnimatorsPose) {
  const engine::ImageRGBA empty = RenderFrames(1);
  engine::GameObject& leader = Spawn("Leader");
  auto& skin = leader.AddComponent<engine::SkinnedMeshRenderer>();
  skin.SetSharedMesh(engine::MeshLibrary::Find("Leader"));
  auto material = std::make_shared<engine::Material>();
  material->shader = "Crowd";
  material->color = engine::Color(0.55f, 0.35f, 0.85f);
  skin.sharedMaterial = engine::AssetRef<engine::Material>(material);
  auto& animator = leader.AddComponent<engine::Animator>();
  animator.controller = "Humanoid";
  animator.SetController(engine::AnimationLibrary::FindController("Humanoid"));
  animator.speed = 0.0f;
  animator.Play("Walk", 0, 0.0f);  // left foot forward, right foot back
  const engine::ImageRGBA walking = RenderFrames(2);
  Keep(walking, "skinned_leader_walking");
  ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();
  EXPECT_GT(FeetSpread(walking, empty, 0.0f), 0.4f);
  animator.Play("Idle", 0, 0.0f);
  const engine::ImageRGBA standing = RenderFrames(2);
  EXPECT_LT(FeetSpread(standing, empty, 0.0f), 0.3f);
}

// The web build compiles the same sources as GLSL ES 3.00 (WebGL2); a GL 4.3 context takes ES 3.00
// shaders too, so the crowd variant is checked here, baked-animation path included.
TEST_F(BakedCrowdRenderTest, TheCrowdShaderCompilesAsGlslEs300) {
  const std::string prelude =
      "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n#define "
      "CROWD\n";
  for (const auto& [type, body] : {std::pair{GL_VERTEX_SHADER, engine::gl::kSceneVertexShader},
                                   std::pair{GL_FRAGMENT_SHADER, engine::gl::kSceneFragmentShader}}) {
    const std::string source = prelude + body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    EXPECT_TRUE(ok) << (type == GL_VERTEX_SHADER ? "vertex" : "fragment") << " shader: " << log;
  }
}

}  // namespace
