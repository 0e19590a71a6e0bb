// The clip-list animation component: its states in the order the clips were added, one playing at
// a time, time advancing by frames, and Sample posing from the states as they stand.

#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/core/GameObject.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec3;

// A clip that moves the object's child "Box" along x at 1 m/s over `length` seconds.
std::shared_ptr<engine::AnimationClip> Slide(const std::string& name, float length, engine::WrapMode mode) {
  // The name given here is the clip's own; a state takes it unless AddClip is passed another.
  auto clip = std::make_shared<engine::AnimationClip>(name, length, mode);
  // Two keys make x equal to the seconds played: 0.25 s in, the box is at 0.25. The tests can
  // therefore read a state's time off the box's position.
  clip->Curve("Box").position = {{0.0f, Vec3(0)}, {length, Vec3(length, 0, 0)}};
  return clip;
}

class AnimationTest : public test::SceneFixture {
 protected:
  // Declared before the box, whose initialiser takes its address as the parent.
  engine::GameObject& character = Spawn("Character");
  engine::GameObject& box = Spawn("Box", &character);
  float X() const { return box.GetTransform().LocalPosition().x; }
};

TEST_F(AnimationTest, EnumeratesItsStatesInTheOrderTheClipsWereAdded) {
  auto& animation = character.AddComponent<engine::Animation>();
  animation.AddClip(Slide("Walk", 1.0f, engine::WrapMode::Loop));
  animation.AddClip(Slide("Idle", 2.0f, engine::WrapMode::Loop));
  animation.AddClip(Slide("Cheer", 1.0f, engine::WrapMode::Loop), "Dance");
  std::vector<std::string> names;
  for (const engine::AnimationState& s : animation.States()) names.push_back(s.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Walk", "Idle", "Dance"}));
  EXPECT_EQ(animation.GetClipCount(), 3u);
  // A state added under a second name is found by that name alone; its clip is still called
  // "Cheer", and looking that up gives null.
  EXPECT_EQ(animation.GetState("Dance")->Clip().Name(), "Cheer");
  EXPECT_EQ(animation.GetState("Cheer"), nullptr);
}

TEST_F(AnimationTest, PlayRunsOneStateAndFramesAdvanceIt) {
  auto& animation = character.AddComponent<engine::Animation>();
  animation.AddClip(Slide("A", 1.0f, engine::WrapMode::Loop));
  animation.AddClip(Slide("B", 1.0f, engine::WrapMode::Loop));
  ASSERT_TRUE(animation.Play("A"));
  // Playing B without stopping A first is the point here: the second Play has to end the first.
  ASSERT_TRUE(animation.Play("B"));
  EXPECT_FALSE(animation.IsPlaying("A"));
  EXPECT_TRUE(animation.IsPlaying("B"));
  // A failed Play must leave B running, which the advance checked below confirms.
  EXPECT_FALSE(animation.Play("Missing"));
  Step(15);
  // 15 frames come to 0.25 s, so a frame lasts 1/60 s.
  EXPECT_NEAR(animation.GetState("B")->time, 0.25f, 1e-4f);
  EXPECT_NEAR(animation.GetState("A")->time, 0.0f, 1e-6f);
  EXPECT_NEAR(X(), 0.25f, 1e-4f);
  // Looping: 1.25 s in, the box is a quarter of the way along again.
  Step(60);
  EXPECT_NEAR(X(), 0.25f, 1e-3f);
}

TEST_F(AnimationTest, AClipPlayedOnceStopsAtItsEnd) {
  auto& animation = character.AddComponent<engine::Animation>();
  animation.AddClip(Slide("Once", 0.5f, engine::WrapMode::Once));
  animation.Play("Once");
  // 60 frames are 1 s, twice the clip's 0.5 s, so the box would be back at the start or beyond 0.5
  // if the clip looped or ran on.
  Step(60);
  EXPECT_FALSE(animation.IsPlaying());
  EXPECT_NEAR(X(), 0.5f, 1e-5f);
}

TEST_F(AnimationTest, SamplePosesFromTheStateTimeWithoutAdvancingIt) {
  auto& animation = character.AddComponent<engine::Animation>();
  // AddClip hands back the state itself, so a time written through this reference is what Sample
  // reads.
  engine::AnimationState& state = animation.AddClip(Slide("Walk", 1.0f, engine::WrapMode::Loop));
  animation.Play("Walk");
  state.time = 0.75f;
  animation.Sample();
  EXPECT_NEAR(X(), 0.75f, 1e-5f);
  // Compared exactly, since even one frame's advance would change it.
  EXPECT_EQ(state.time, 0.75f);
}

TEST_F(AnimationTest, TemplatesNameLibraryClipsAndAnUnknownNameIsReported) {
  test::LogCapture log;
  // A static local registers the clips once per process, even if the test is repeated.
  static const bool registered = [] {
    engine::AnimationLibrary::RegisterClip("Figure_Walk", Slide("Walk", 1.0f, engine::WrapMode::Loop));
    engine::AnimationLibrary::RegisterClip("Figure_Idle", Slide("Idle", 2.0f, engine::WrapMode::Loop));
    return true;
  }();
  ASSERT_TRUE(registered);
  // Kept under construction while the fields are filled in; the clip names are looked up by the
  // time SetConstructing(false) returns.
  engine::GameObject& o = engine.GetScene().CreateObjectUnderConstruction("Figure", nullptr);
  auto& animation = o.AddComponent<engine::Animation>();
  animation.clips = {"Figure_Walk", "Figure_Jump", "Figure_Idle"};
  animation.clip = "Figure_Walk";
  o.SetConstructing(false);
  // The unknown middle name is skipped and the other two keep their order, so one bad name does
  // not cost the object its remaining clips.
  ASSERT_EQ(animation.GetClipCount(), 2u);
  EXPECT_EQ(animation.States()[0].Name(), "Figure_Walk");
  EXPECT_EQ(animation.States()[1].Name(), "Figure_Idle");
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Animation on 'Figure': no animation clip named 'Figure_Jump'"));
  Step(1);
  EXPECT_TRUE(animation.IsPlaying("Figure_Walk")) << "the default clip plays on start";
}

}  // namespace
