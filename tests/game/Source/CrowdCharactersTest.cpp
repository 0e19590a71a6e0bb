// The crowd's characters as slots of one batch: a character's view blends, sends and shows as the
// character view does, a character costs no scene object, and its effects come from a small pool of
// particle systems moved to where they play.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Source/CrowdCharacters.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "support/AllocationCounter.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec3;
using Source::CrowdCharacters;

// A character as the shipped templates lay one out: its crowd-shaded body, a blob shadow child
// and two inactive effect children.
constexpr const char* kCharacter = R"({
  "name": "Worker", "id": "worker",
  "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "Capsule", "lowDetailMesh": "Cube", "lowDetailBelow": 0.05}},
    {"type": "CharacterView", "fields": {"renderer": {"ref": "worker", "component": "MeshRenderer"},
      "shadow": {"ref": "shadow"}, "pickupFX": {"ref": "pickupFx"}, "spawnFX": {"ref": "spawnFx"}}}],
  "children": [
    {"id": "shadow", "name": "Shadow", "transform": {"position": [0, 0.02, 0], "scale": [0.9, 1, 0.9]},
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Disc"}}]},
    {"id": "pickupFx", "name": "Pickup effect", "active": false,
     "components": [{"type": "ParticleSystem", "fields": {"startColor": "#F2A007", "playOnAwake": true}}]},
    {"id": "spawnFx", "name": "Spawn effect", "active": false,
     "components": [{"type": "ParticleSystem", "fields": {"startColor": "#FFFFFF", "playOnAwake": true}}]}]
})";

// The crowd is driven by hand here: a case adds characters, calls their views, and reads the
// slots, the batch or the pool's particle systems to see the result.
class CrowdCharactersTest : public test::SceneFixture {
 protected:
  CrowdCharactersTest() {
    auto loaded = engine.Assets().LoadTemplateFromText("worker.json", kCharacter);
    EXPECT_TRUE(loaded.Ok()) << loaded.Error().ToString();
    // A fatal assertion cannot be used in a constructor, so a failed load is only recorded and the
    // template pointer stays null.
    if (loaded.Ok()) worker = loaded.Value();
    crowd.Attach(Spawn("crowd"));
    // The blend takes its time step from this field, so it is fixed here to make the expected
    // values exact: a rise of 8 per second gives 8/60 in one frame.
    crowd.deltaTime = 1.0f / 60.0f;
  }
  /// The pool's systems that are showing now, with where they stand and their colour.
  std::vector<const engine::ParticleSystem*> Showing() {
    std::vector<const engine::ParticleSystem*> out;
    for (engine::ParticleSystem* p : Scene().FindAll<engine::ParticleSystem>()) {
      // Picks by name alone, so a caller that wants only the systems now active must also ask
      // ActiveSelf.
      if (p->GetGameObject().Name() == "Crowd effect") out.push_back(p);
    }
    return out;
  }

  // The crowd is handed a raw pointer to this template. Declared before the crowd, it is destroyed
  // after it and outlives the characters.
  std::shared_ptr<const engine::Template> worker;
  CrowdCharacters crowd;
};

TEST_F(CrowdCharactersTest, AViewBlendsItsSpeedAndSendsItIntoItsSlotWithTheTemplatesColours) {
  const size_t k = crowd.Add(worker.get(), Vec3(1, 0, 2));
  Source::CrowdCharacterView view = crowd.View(k);
  EXPECT_EQ(crowd.Slot(k).position, Vec3(1, 0, 2));
  EXPECT_EQ(view.Color1(), engine::Color(0.75f, 0.75f, 0.75f, 1.0f));
  EXPECT_EQ(view.RimColor1(), engine::Color::Black());
  EXPECT_EQ(view.SpecularColor2(), engine::Color::White());
  EXPECT_EQ(crowd.Slot(k).values[27], 1.25f) << "_Length";
  // The rows depend on their order, as each starts from the blend the last one left: about 0.1333,
  // then 0.2489, then 0.2406. A speed that is not a number brings it back to 0 instead of
  // spreading into the blend.
  const struct {
    float speed;
    float blendAfter;  // worked out by hand: rising 8 per second, falling 2, at 1/60 s a frame
  } frames[] = {
      {1.0f, 8.0f / 60.0f},
      {5.0f, 8.0f / 60.0f + (1.0f - 8.0f / 60.0f) * 8.0f / 60.0f},  // above 1: toward 1
      {-3.0f, (8.0f / 60.0f + (1.0f - 8.0f / 60.0f) * 8.0f / 60.0f) * (1.0f - 2.0f / 60.0f)},  // toward 0
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  for (const auto& f : frames) {
    view.SetSpeed(f.speed);
    EXPECT_NEAR(view.TexLerp(), f.blendAfter, 1e-6f) << "speed " << f.speed;
    view.UpdateCharacter();
    EXPECT_EQ(view.SentTexLerp(), view.TexLerp()) << "sent after a speed";
  }
  view.SetSpeed(1.0f);
  // The 0.5 is a marker that no blend here produces, so a later read shows whether the slot was
  // written. The blend restarted from 0, which makes the value to send 8/60 again.
  crowd.Slot(k).values[Source::CrowdCharacters::kTexLerpValue] = 0.5f;  // as if nothing was sent since
  view.UpdateCharacter();
  view.UpdateCharacter();
  EXPECT_EQ(view.SentTexLerp(), 8.0f / 60.0f);
  crowd.Slot(k).values[Source::CrowdCharacters::kTexLerpValue] = 0.5f;
  // No speed was set since the last send, so the marker must survive this update.
  view.UpdateCharacter();
  EXPECT_EQ(view.SentTexLerp(), 0.5f) << "without a speed since the last send nothing is sent";

  EXPECT_FALSE(crowd.Slot(k).visible) << "hidden until the crowd shows it";
  EXPECT_TRUE(view.VisibilityDiffers(true));
  view.SetVisibility(true);
  EXPECT_TRUE(crowd.Slot(k).visible);
  EXPECT_FALSE(view.VisibilityDiffers(true));
}

TEST_F(CrowdCharactersTest, CharactersMakeNoSceneObjectsAndDrawAsTheirTemplate) {
  crowd.Add(worker.get(), Vec3(0));
  // Counted after the first character, so anything set up once on a template's first use is not
  // charged to the hundred that follow.
  const size_t objects = Scene().ObjectCount();
  for (int i = 0; i < 100; ++i) crowd.Add(worker.get(), Vec3(static_cast<float>(i), 0, 0));
  EXPECT_EQ(Scene().ObjectCount(), objects);
  EXPECT_EQ(crowd.Count(), 101u);
  const engine::InstanceBatch& batch = crowd.Batch();
  ASSERT_EQ(batch.LookCount(), 1u) << "one look for the template";
  const auto& look = batch.Look(0);
  // The body and the shadow are the two parts. The effect children have no mesh, so they add none.
  ASSERT_EQ(look.size(), 2u);
  EXPECT_EQ(look[0].mesh, "Capsule");
  EXPECT_EQ(look[0].lowDetailMesh, "Cube");
  EXPECT_EQ(look[0].lowDetailBelow, 0.05f);
  EXPECT_EQ(look[1].mesh, "Disc");
  // Column 3 of the matrix holds the offset and column 0 the x axis, so these two reads give the
  // shadow's height of 0.02 and its width scale of 0.9.
  EXPECT_NEAR(look[1].local[3].y, 0.02f, 1e-7f) << "the shadow where the template puts it";
  EXPECT_NEAR(look[1].local[0].x, 0.9f, 1e-7f);
  crowd.Add(nullptr, Vec3(0));
  // The null template still takes a slot: after 101 characters its index is 101.
  EXPECT_TRUE(batch.Look(crowd.Slot(101).look).empty()) << "a character without a template draws nothing";
  crowd.Clear();
  EXPECT_EQ(crowd.Count(), 0u);
  EXPECT_TRUE(batch.slots.empty());
}

TEST_F(CrowdCharactersTest, ATemplateWithoutACharacterViewIsNamedAndItsCharactersDrawNothing) {
  auto loaded = engine.Assets().LoadTemplateFromText(
      "statue.json", R"({"name": "Statue", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube"}}]})");
  ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
  // Capturing starts after the load, so the count of lines below covers only what adding the
  // characters says.
  test::LogCapture log;
  const size_t k = crowd.Add(loaded.Value().get(), Vec3(0));
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, "'Statue' has no CharacterView"));
  EXPECT_TRUE(crowd.Batch().Look(crowd.Slot(k).look).empty());
  // A second character of the same template draws nothing either, but must not repeat the message,
  // or a large crowd would flood the log.
  crowd.Add(loaded.Value().get(), Vec3(1, 0, 0));
  EXPECT_EQ(log.Lines().size(), 1u) << "said once for the template";
}

TEST_F(CrowdCharactersTest, AnEffectPlaysOverItsCharacterForOneSecondFromAPool) {
  engine.GetTime().SetTimeScale(0.0f);  // real time, as the effects use
  for (int i = 0; i < 3; ++i) crowd.Add(worker.get(), Vec3(static_cast<float>(i) * 5.0f, 0, 0));
  crowd.View(1).PlayPickupFX();
  ASSERT_EQ(Showing().size(), 1u);
  // The pointer stays good for the whole case because a finished system is switched off and used
  // again, not destroyed.
  const engine::ParticleSystem* pickup = Showing()[0];
  EXPECT_TRUE(pickup->GetGameObject().ActiveSelf());
  EXPECT_EQ(pickup->GetTransform().Position(), Vec3(5, 0, 0));
  EXPECT_NEAR(pickup->startColor.r, 0xF2 / 255.0f, 1e-6f) << "the pickup effect's colour, #F2A007";
  EXPECT_NEAR(pickup->startColor.g, 0xA0 / 255.0f, 1e-6f);
  EXPECT_NEAR(pickup->startColor.b, 0x07 / 255.0f, 1e-6f);
  // Moving the slot does not move the effect by itself; FollowEffects copies the new place over.
  crowd.Slot(1).position = Vec3(6, 0, 1);
  crowd.FollowEffects();
  EXPECT_EQ(pickup->GetTransform().Position(), Vec3(6, 0, 1)) << "it goes with its character";
  Advance(0.5);
  crowd.View(1).PlayPickupFX();  // again within the second: the one showing goes on
  crowd.View(2).PlaySpawnFX();
  EXPECT_EQ(crowd.EffectPoolSize(), 2u);
  // Now 1.05 s after the first play. Had the repeat at 0.5 s restarted the effect, it would run
  // until 1.5 s and still be active here.
  Advance(0.55);
  EXPECT_FALSE(pickup->GetGameObject().ActiveSelf()) << "one second after it started";
  // The spawn effect on character 2 runs until 1.5 s, so the only free system is the one that just
  // ended, and it moves to character 0.
  crowd.View(0).PlayPickupFX();
  EXPECT_EQ(crowd.EffectPoolSize(), 2u) << "the system that ended shows the next one";
  EXPECT_TRUE(pickup->GetGameObject().ActiveSelf());
  EXPECT_EQ(pickup->GetTransform().Position(), Vec3(0, 0, 0));
  // At 1.55 s this play is half a second old. An end still pending from the earlier use would have
  // switched it off.
  Advance(0.5);
  EXPECT_TRUE(pickup->GetGameObject().ActiveSelf()) << "the earlier play's end does not cut this one short";
}

TEST_F(CrowdCharactersTest, APoolThatHasGrownShowsMoreEffectsWithoutAllocatingAndNeverPastItsSize) {
  engine.GetTime().SetTimeScale(0.0f);
  for (int i = 0; i < 400; ++i) crowd.Add(worker.get(), Vec3(static_cast<float>(i), 0, 0));
  // Eight new followers every quarter second: about 32 showing at once.
  size_t next = 0;
  auto quarterSecond = [&] {
    // The index keeps counting across rounds: 48 effects in the warm-up and 96 while counting
    // reach character 143, so within 400 no character is used twice.
    for (int k = 0; k < 8; ++k) crowd.View(next++ % 400).PlayPickupFX();
    Advance(0.25);
  };
  // Six rounds last 1.5 s, longer than one effect, so the pool has reached its steady size before
  // allocations are counted.
  for (int round = 0; round < 6; ++round) quarterSecond();
  long allocations = 0;
  {
    test::AllocationCounter counter;
    for (int round = 0; round < 12; ++round) quarterSecond();
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0) << "96 effects on characters that never showed one";
  // Forty at once: the pool stays at its size and the oldest ones make way.
  for (int k = 0; k < 40; ++k) crowd.View(200 + static_cast<size_t>(k)).PlaySpawnFX();
  EXPECT_EQ(crowd.EffectPoolSize(), CrowdCharacters::kMostEffects);
  size_t showing = 0;
  for (const engine::ParticleSystem* p : Showing()) showing += p->GetGameObject().ActiveSelf();
  EXPECT_EQ(showing, CrowdCharacters::kMostEffects);
  // The rounds before used the pickup effect's colour, so white here shows that a reused system
  // takes on the settings of the effect it now plays.
  EXPECT_EQ(Showing().back()->startColor, engine::Color::White()) << "the spawn effect's settings";
}

}  // namespace
