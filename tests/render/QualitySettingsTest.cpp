// The player's shadows and quality switches make the frame cheaper with real GL: shadows off drops
// the shadow pass; low quality drops it and the particle effects too.

#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "render/RenderFixture.h"

namespace {

using engine::Vec3;

// One lit scene with a looping particle effect is built once and drawn under three settings in
// turn; after each run the renderer's counters show which work was done.
class QualitySettingsTest : public test::RenderFixture {};

TEST_F(QualitySettingsTest, ShadowsOffDropsTheShadowPassAndLowQualityDropsParticlesToo) {
  SpawnCamera(Vec3(0, 8, -8), Vec3(45, 0, 0));
  Spawn("Sun").AddComponent<engine::Light>();
  SpawnMesh("Ground", "Plane", "Lit", engine::Color(0.47f, 0.7f, 0.38f)).GetTransform().SetLocalScale(Vec3(4, 1, 4));
  SpawnMesh("Box", "Cube", "Lit", engine::Color(0.8f, 0.3f, 0.3f)).GetTransform().SetPosition(Vec3(0, 0.5f, 0));
  auto& puff = Spawn("Puff").AddComponent<engine::ParticleSystem>();
  // Looping, with a long duration, keeps the effect running through all three cases, which share
  // it and draw nine frames in total.
  puff.loop = true;
  puff.duration = 100.0f;
  puff.Play();

  struct Case {
    const char* name;
    bool shadows, highQuality;
    bool shadowPass, particles;
  };
  // The low quality row leaves the shadow switch on, so its missing shadow pass must come from the
  // quality switch alone.
  const Case cases[] = {{"all on", true, true, true, true},
                        {"shadows off", false, true, false, true},
                        {"low quality", true, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both switches are set in each case because the engine carries them over from the case
    // before.
    engine.Settings().shadowsEnabled = c.shadows;
    engine.Settings().highQuality = c.highQuality;
    RenderFrames(3);
    const engine::RenderStats& stats = gl->Stats();
    EXPECT_EQ(stats.shadowDrawCalls > 0, c.shadowPass);
    EXPECT_EQ(stats.particles > 0, c.particles);
    EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
  }
}

}  // namespace
