/*
 * Drives a character view through simulated frames and checks its speed blend, the shader
 * parameters it sends to its renderer, and the timing and memory cost of its pickup effect. The
 * fixture runs one frame after building the character, so that there is a frame time to blend
 * with. SetSpeed moves the blend at once and UpdateCharacter sends it, so the parameter tests call
 * them in that order and use the renderer's count of block writes to see whether anything went
 * out. The effect tests advance the clock instead and look at whether the effect object is active.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Source/CharacterView.h"
#include "Source/Structs_and_enums/CharacterShaderProperties.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "support/AllocationCounter.h"
#include "support/SceneFixture.h"

namespace {

using P = Source::Structs_and_enums::CharacterShaderProperties;

class CharacterViewTest : public test::SceneFixture {
 protected:
  CharacterViewTest() {
    auto& o = Spawn("character");
    renderer = &o.AddComponent<engine::MeshRenderer>();
    view = &o.AddComponent<Source::CharacterView>();
    view->renderer = renderer;
    shadow = &Spawn("shadow", &o);
    view->shadow = shadow;
    Step(1, 1.0f / 60.0f);  // the frame time the blend uses
  }
  engine::MeshRenderer* renderer;
  Source::CharacterView* view;
  engine::GameObject* shadow;
};

TEST_F(CharacterViewTest, TheBlendRisesEightTimesAndFallsTwiceTheFrameTime) {
  // From a blend of 0, one call gives 0 + (1 - 0) * 8/60 = 0.1333. The fall below takes off 2/60
  // of that and leaves about 0.1289.
  view->SetSpeed(1.0f);
  EXPECT_NEAR(view->TexLerp(), 8.0f / 60.0f, 1e-6f);
  float risen = view->TexLerp();
  view->SetSpeed(0.0f);
  EXPECT_NEAR(view->TexLerp(), risen - risen * (2.0f / 60.0f), 1e-6f);
  // Speeds outside 0..1 blend toward the nearest end, each step worked out from the blend rule:
  // texLerp + (clamp(speed) - texLerp) * dt * rate, rate 8 when rising and 2 when falling.
  const float dt = 1.0f / 60.0f;
  struct Case {
    float speed, target, rate;
  } cases[] = {{5.0f, 1.0f, 8.0f}, {-3.0f, 0.0f, 2.0f}, {1e9f, 1.0f, 8.0f}, {-0.5f, 0.0f, 2.0f}};
  for (const Case& c : cases) {
    // The blend carries over from case to case, so each expected value starts from the one just
    // read: the first case goes from about 0.1289 to 0.2450.
    const float before = view->TexLerp();
    view->SetSpeed(c.speed);
    EXPECT_NEAR(view->TexLerp(), before + (c.target - before) * dt * c.rate, 1e-6f) << "speed " << c.speed;
  }
  // The blend stands near 0.327 here, and an ordinary fall would take off only a thirtieth of it.
  // An exact 0 shows that NaN drops the blend to the low end in one call instead of lodging in it,
  // where it would spoil later blends too.
  view->SetSpeed(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(view->TexLerp(), 0.0f);
}

TEST_F(CharacterViewTest, ParametersGoOutOnlyAfterASpeedAndKeepOthersValues) {
  view->UpdateCharacter();
  EXPECT_EQ(renderer->PropertyBlockWrites(), 0) << "nothing changed";
  engine::MaterialPropertyBlock foreign;
  foreign.SetFloat("_Outline", 2.0f);
  // Setting this block is itself a counted write, so the total of 2 below leaves exactly one for
  // UpdateCharacter.
  renderer->SetPropertyBlock(foreign);
  view->SetVisibility(false);  // hidden characters still get their parameters
  view->SetSpeed(1.0f);
  view->UpdateCharacter();
  EXPECT_EQ(renderer->PropertyBlockWrites(), 2);
  const auto& block = renderer->PropertyBlock();
  EXPECT_EQ(*block.GetColor(P::Color1Property()), engine::Color(0.75f, 0.75f, 0.75f, 1));
  EXPECT_EQ(*block.GetColor(P::RimColor1Property()), engine::Color::Black());
  EXPECT_EQ(*block.GetColor(P::Color2Property()), engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(*block.GetFloat(P::TEXLerpProperty()), view->TexLerp());
  EXPECT_EQ(*block.GetFloat(P::LengthProperty()), 1.25f);
  EXPECT_EQ(*block.GetFloat(P::DTProperty()), 0.0f);
  EXPECT_EQ(*block.GetFloat(engine::ShaderProperty::PropertyToID("_Outline")), 2.0f) << "values set by others stay";
  EXPECT_FALSE(renderer->Enabled());
  EXPECT_FALSE(shadow->ActiveSelf());
  view->UpdateCharacter();
  EXPECT_EQ(renderer->PropertyBlockWrites(), 2) << "sent once per change";
}

TEST_F(CharacterViewTest, AfterTheFirstSendOnlyAChangedBlendIsWritten) {
  // Between steps a colour is changed in the block by hand: a send of the blend alone leaves it.
  struct Step {
    const char* what;
    float speed;
    bool replaceBlock;  // someone else puts an empty block in place first
    int written;        // block writes by the update
    bool colourKept;
  };
  // The rows run in order on one view and build on each other. The blend goes 0, 0, 0.1333,
  // 0.2489: speed 0 keeps it at 0, so the second row has nothing to send, while the last row meets
  // a new blend and an emptied block together.
  const Step steps[] = {
      {"the first send writes every parameter", 0.0f, false, 1, false},
      {"a blend equal to the one sent is not written", 0.0f, false, 0, true},
      {"a new blend is written alone", 1.0f, false, 1, true},
      {"a block put in place by someone else gets every parameter again", 1.0f, true, 1, false},
  };
  const engine::Color handSet(1, 0, 0, 1);
  for (const Step& s : steps) {
    if (s.replaceBlock) renderer->SetPropertyBlock(engine::MaterialPropertyBlock());
    // Read after the replacement, so that the block put in by hand is not counted as a write by
    // the update.
    const int before = renderer->PropertyBlockWrites();
    view->SetSpeed(s.speed);
    view->UpdateCharacter();
    const engine::MaterialPropertyBlock& block = renderer->PropertyBlock();
    EXPECT_EQ(renderer->PropertyBlockWrites() - before, s.written) << s.what;
    EXPECT_EQ(*block.GetFloat(P::TEXLerpProperty()), view->TexLerp()) << s.what;
    EXPECT_EQ(*block.GetColor(P::Color1Property()) == handSet, s.colourKept) << s.what;
    EXPECT_EQ(*block.GetFloat(P::LengthProperty()), 1.25f) << s.what;
    renderer->EditPropertyBlock().SetColor(P::Color1Property(), handSet);
  }
}

TEST_F(CharacterViewTest, EffectsShowForOneSecondOfRealTime) {
  auto& fx = Spawn("pickup fx");
  fx.SetActive(false);
  view->pickupFX = &fx;
  // With game time stopped, only a timer on unscaled time can end the effect.
  engine.GetTime().SetTimeScale(0.0f);
  view->PlayPickupFX();
  EXPECT_TRUE(fx.ActiveSelf());
  Advance(0.5);
  view->PlayPickupFX();  // a second one within the second
  // Now 1.05 s after the first call but 0.55 s after the second. If the second call restarted the
  // second, the effect would still be active here.
  Advance(0.55);
  EXPECT_FALSE(fx.ActiveSelf()) << "the first one ends it one second after it started";
  Advance(0.5);
  EXPECT_FALSE(fx.ActiveSelf());
}

TEST_F(CharacterViewTest, PickupEffectsOnCharactersThatNeverShowedOneAllocateNothingOnceAsManyHaveShown) {
  // A crowd picking up new followers: every quarter second eight characters that never showed
  // their effect show it, each for one second, so about 32 show at once.
  std::vector<Source::CharacterView*> views;
  // The 18 rounds below use 144 of these, so no character plays twice and the index stays in
  // range.
  for (int i = 0; i < 160; ++i) {
    auto& character = Spawn("worker");
    auto& view = character.AddComponent<Source::CharacterView>();
    auto& fx = Spawn("pickup fx", &character);
    fx.SetActive(false);
    fx.AddComponent<engine::ParticleSystem>().playOnAwake = true;
    view.pickupFX = &fx;
    views.push_back(&view);
  }
  size_t next = 0;
  auto quarterSecond = [&] {
    for (int k = 0; k < 8; ++k) views[next++]->PlayPickupFX();
    Step(15);
  };
  // Starts and ends balance once four rounds of eight overlap, so six rounds take the number
  // showing at once to its peak before counting begins.
  for (int round = 0; round < 6; ++round) quarterSecond();  // 1.5 s: the first ones are over
  long allocations = 0;
  {
    test::AllocationCounter counter;
    for (int round = 0; round < 12; ++round) quarterSecond();
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0) << "96 effects on characters that never showed one";
  ASSERT_EQ(next, 144u);
  // The last round started indices 136 to 143 a quarter second ago. Index 100 belongs to the 13th
  // round, which started 1.5 s ago.
  EXPECT_TRUE(views[143]->pickupFX->ActiveSelf()) << "the last ones are still showing";
  EXPECT_FALSE(views[100]->pickupFX->ActiveSelf()) << "a second after they began, they are over";
}

}  // namespace
