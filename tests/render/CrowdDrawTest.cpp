// The crowd is drawn instanced: thousands of characters of the four shipped trades, with their blob
// shadows, cost a handful of draw calls, counted by the renderer itself.

#include <gtest/gtest.h>

#include "render/RenderFixture.h"

namespace {

using engine::Vec3;

class CrowdDrawTest : public test::RenderFixture {};

TEST_F(CrowdDrawTest, FiveThousandCharactersOfFourTradesTakeAtMostEightDrawCalls) {
  SpawnCamera(Vec3(0, 14, -12), Vec3(45, 0, 0));
  // Half the grid below lies out of view: every character is drawn here, as the batches are counted.
  gl->SetCulling(false);
  SpawnMesh("Ground", "Plane", "Lit", engine::Color(0.47f, 0.7f, 0.38f)).GetTransform().SetLocalScale(Vec3(8, 1, 8));
  RenderFrames(1);
  const int withoutCrowd = gl->Stats().drawCalls - gl->Stats().shadowDrawCalls;

  const char* trades[] = {"templates/characters/builder.json", "templates/characters/cook.json",
                          "templates/characters/medic.json", "templates/characters/farmer.json"};
  constexpr int kCount = 5000;
  for (int i = 0; i < kCount; ++i) {
    auto t = engine.Assets().LoadTemplate(trades[i % 4]);
    ASSERT_TRUE(t.Ok()) << t.Error().ToString();
    engine::GameObject& character = engine.Instantiate(*t.Value());
    character.GetTransform().SetPosition(Vec3((i % 100) * 0.3f - 15.0f, 0, (i / 100) * 0.4f - 6.0f));
  }
  RenderFrames(1);
  const engine::RenderStats& stats = gl->Stats();
  EXPECT_EQ(stats.crowdInstances, kCount);
  EXPECT_EQ(stats.crowdDrawCalls, 4);
  // The crowd's share of the main pass: one draw per trade and one for all the shadows under them.
  EXPECT_LE(stats.drawCalls - stats.shadowDrawCalls - withoutCrowd, 8);
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
}

}  // namespace
