/*
 * Checks when overlapping colliders send Enter and Exit calls, and tests the overlap of plain
 * volumes directly. The scene tests spawn boxes whose recorders write to one shared log, change a
 * position or an active state, step the engine and then look at the calls. The whole log shows the
 * order across objects, while a recorder's Count looks at one object's own calls. Changes need a
 * step before their effect can be read.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "support/Recorder.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec3;
using test::EventLog;
using test::Recorder;

class TriggerTest : public test::SceneFixture {
 protected:
  struct Body {
    engine::GameObject* object;
    Recorder* recorder;
  };
  // Makes a cube with sides of 2, so it reaches 1 unit from its position along each axis. The
  // returned pointers refer to things the scene holds and must not be used once the object is
  // destroyed.
  Body Box(const std::string& tag, Vec3 at, bool trigger, const std::string& layer, std::shared_ptr<EventLog> log) {
    auto& o = Spawn(tag);
    o.SetLayer(engine::Layers::NameToLayer(layer));
    o.GetTransform().SetPosition(at);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.isTrigger = trigger;
    box.size = Vec3(2.0f);
    return Body{&o, &o.AddComponent<Recorder>(log, tag)};
  }
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
};

TEST_F(TriggerTest, EnterAndLeaveFireOnceEachWithTheOtherCollidersLayer) {
  Box("zone", Vec3(0), true, "Default", log);
  Body player = Box("player", Vec3(10, 0, 0), false, "Player", log);
  Step(3);
  // Discards what the settling frames logged, so the comparison starts with the first move.
  log->clear();
  // At x = 1 the player spans 0 to 2 and overlaps the zone's -1 to 1. At 1.5 it spans 0.5 to 2.5
  // and still overlaps, so no second Enter may come; at 10 it is clear.
  player.object->GetTransform().SetPosition(Vec3(1, 0, 0));
  Step(5);
  player.object->GetTransform().SetPosition(Vec3(1.5f, 0, 0));
  Step(5);
  player.object->GetTransform().SetPosition(Vec3(10, 0, 0));
  Step(5);
  // Other recorded calls would break the exact comparison below, which also fixes that the zone is
  // told before the player.
  std::erase_if(*log, [](const std::string& s) {
    return s.find("Enter") == std::string::npos && s.find("Exit") == std::string::npos;
  });
  EXPECT_EQ(*log, (EventLog{"zone:Enter Player", "player:Enter Default", "zone:Exit Player", "player:Exit Default"}));
}

TEST_F(TriggerTest, TwoSolidCollidersSendNothing) {
  Box("a", Vec3(0), false, "Default", log);
  Box("b", Vec3(0.5f, 0, 0), false, "Default", log);
  Step(3);
  EXPECT_EQ(std::count_if(log->begin(), log->end(), [](auto& s) { return s.find("Enter") != std::string::npos; }), 0);
}

TEST_F(TriggerTest, DisablingOrDestroyingAColliderSendsNoLeave) {
  for (bool destroy : {false, true}) {
    log->clear();
    Body zone = Box("zone", Vec3(0), true, "Default", log);
    Body player = Box("player", Vec3(0.5f, 0, 0), false, "Player", log);
    Step(2);
    if (destroy) {
      Scene().Destroy(*player.object);
    } else {
      player.object->SetActive(false);
    }
    Step(3);
    EXPECT_EQ(zone.recorder->Count("Exit Player"), 0u) << (destroy ? "destroy" : "disable");
    EXPECT_EQ(zone.recorder->Count("Enter Player"), 1u);
    // Both passes use the same positions, so a leftover box would overlap the next pass's pair. In
    // the destroy pass the player is already gone.
    Scene().Destroy(*zone.object);
    if (!destroy) Scene().Destroy(*player.object);
    Step();
  }
}

TEST_F(TriggerTest, AColliderEnabledInsideAnotherGetsEnterAtTheNextFixedStep) {
  Body zone = Box("zone", Vec3(0), true, "Default", log);
  Body player = Box("player", Vec3(0.5f, 0, 0), false, "Player", log);
  player.object->SetActive(false);
  // The checks below count on a single frame of 0.02 s being enough for a fixed step.
  Step(2, 0.02f);
  player.object->SetActive(true);
  EXPECT_EQ(zone.recorder->Count("Enter Player"), 0u);
  Step(1, 0.02f);
  EXPECT_EQ(zone.recorder->Count("Enter Player"), 1u);
  // Re-enabled after a silent disable: a new enter, as the overlap starts again.
  player.object->SetActive(false);
  Step(1, 0.02f);
  player.object->SetActive(true);
  Step(1, 0.02f);
  EXPECT_EQ(zone.recorder->Count("Enter Player"), 2u);
}

TEST_F(TriggerTest, DisabledComponentsGetNoTriggerCalls) {
  Body zone = Box("zone", Vec3(0), true, "Default", log);
  // Only the recorder is disabled; the zone's collider stays enabled and still overlaps the
  // player.
  zone.recorder->SetEnabled(false);
  Box("player", Vec3(0.5f, 0, 0), false, "Player", log);
  Step(2);
  EXPECT_EQ(zone.recorder->Count("Enter Player"), 0u);
}

TEST(VolumeTest, SpheresAndBoxesOverlapWhenTheyTouch) {
  engine::WorldVolume box{false, Vec3(-1), Vec3(1), Vec3(0), 0};
  auto sphere = [](Vec3 c, float r) { return engine::WorldVolume{true, c - Vec3(r), c + Vec3(r), c, r}; };
  // The sphere ends at 1.5 - 0.5 = 1, exactly on the box's face, and touching counts as overlap.
  EXPECT_TRUE(engine::VolumesOverlap(box, sphere(Vec3(1.5f, 0, 0), 0.5f)));
  // The nearest corner is (1, 1, 0), at a distance of sqrt(0.5), about 0.707. The sphere's bounds
  // do cross the box, so comparing bounds alone would give the wrong answer.
  EXPECT_FALSE(engine::VolumesOverlap(box, sphere(Vec3(1.5f, 1.5f, 0), 0.6f))) << "corner is farther than the radius";
  EXPECT_TRUE(engine::VolumesOverlap(sphere(Vec3(0), 1), sphere(Vec3(2, 0, 0), 1)));
  EXPECT_FALSE(engine::VolumesOverlap(sphere(Vec3(0), 1), sphere(Vec3(2.01f, 0, 0), 1)));
}

}  // namespace
