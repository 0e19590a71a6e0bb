// The crowd drawn from its batch gives the picture its characters gave as objects of their own:
// the same shipped templates, standing, walking and in between, with their blob shadows, drawn once
// as template objects whose views send their values through property blocks and once as slots of
// the crowd's batch, compared pixel by pixel.

#include <gtest/gtest.h>

#include <cstdlib>

#include "CharacterAnimationFiles.h"
#include "Source/CharacterView.h"
#include "Source/CrowdCharacters.h"
#include "engine/render/BakedAnimation.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "render/RenderFixture.h"

namespace {

using engine::Vec3;

class CrowdBatchRenderTest : public test::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    for (const char* mesh : {"Worker_Builder", "Worker_Cook"}) {
      std::string error;
      auto baked = CharacterAnimationFiles::Bake(mesh, error);
      ASSERT_NE(baked, nullptr) << error;
      engine.Graphics().BakedAnimations().Register(baked);
    }
    SpawnCamera(Vec3(0, 6, -7), Vec3(35, 0, 0));
    SpawnMesh("Ground", "Plane", "Lit", engine::Color(0.47f, 0.7f, 0.38f)).GetTransform().SetLocalScale(Vec3(4, 1, 4));
  }
};

TEST_F(CrowdBatchRenderTest, TheBatchDrawsTheCharactersAsTheirOwnObjectsDid) {
  const char* paths[] = {"templates/characters/builder.json", "templates/characters/cook.json"};
  std::shared_ptr<const engine::Template> templates[2];
  for (int t = 0; t < 2; ++t) {
    auto loaded = engine.Assets().LoadTemplate(paths[t]);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
    templates[t] = loaded.Value();
  }
  // Twelve characters in a ring of facings; the speeds take them from standing to a full walk.
  struct Character {
    Vec3 position;
    engine::Quat rotation;
    float speed;
  };
  std::vector<Character> characters;
  for (int i = 0; i < 12; ++i) {
    characters.push_back({Vec3((i % 4) * 1.4f - 2.1f, 0, (i / 4) * 1.6f - 1.0f),
                          engine::QuatFromEuler(Vec3(0, i * 30.0f, 0)), (i % 3) * 0.5f});
  }
  constexpr int kFrames = 3;

  // As objects: each template made, its view handed its speed and updated every frame.
  std::vector<engine::GameObject*> objects;
  std::vector<Source::CharacterView*> views;
  for (size_t i = 0; i < characters.size(); ++i) {
    engine::GameObject& o = engine.Instantiate(*templates[i % 2]);
    o.GetTransform().SetPositionAndRotation(characters[i].position, characters[i].rotation);
    objects.push_back(&o);
    views.push_back(o.GetComponent<Source::CharacterView>());
    ASSERT_NE(views.back(), nullptr);
  }
  std::vector<float> frameTimes;
  for (int f = 0; f < kFrames; ++f) {
    engine.Step(1.0f / 60.0f);
    frameTimes.push_back(engine.GetTime().DeltaTime());
    for (size_t i = 0; i < views.size(); ++i) {
      views[i]->SetSpeed(characters[i].speed);
      views[i]->UpdateCharacter();
    }
  }
  // Game time stands still from here: the baked animations show the same moment in both pictures.
  engine.GetTime().SetTimeScale(0.0f);
  const engine::ImageRGBA asObjects = RenderFrames(1);
  std::vector<float> phases;
  for (engine::GameObject* o : objects) {
    phases.push_back(engine::RenderQueue::WalkPhaseOf(static_cast<uint32_t>(o->InstanceId())));
    o->SetActive(false);
  }

  // As slots: the same templates, speeds and frames; each slot given its object's walk phase.
  Source::CrowdCharacters crowd;
  crowd.Attach(Spawn("Crowd"));
  for (size_t i = 0; i < characters.size(); ++i) {
    const size_t k = crowd.Add(templates[i % 2].get(), characters[i].position);
    crowd.Slot(k).rotation = characters[i].rotation;
    crowd.Slot(k).values[Source::CrowdCharacters::kPhaseValue] = phases[i];
    crowd.View(k).SetVisibility(true);
  }
  for (int f = 0; f < kFrames; ++f) {
    crowd.deltaTime = frameTimes[static_cast<size_t>(f)];
    for (size_t i = 0; i < characters.size(); ++i) {
      crowd.View(i).SetSpeed(characters[i].speed);
      crowd.View(i).UpdateCharacter();
    }
  }
  const engine::ImageRGBA asSlots = RenderFrames(1);
  EXPECT_EQ(gl->ErrorCount(), 0) << gl->LastError();
  EXPECT_EQ(gl->Stats().crowdInstances, 12);

  ASSERT_EQ(asObjects.width, asSlots.width);
  ASSERT_EQ(asObjects.height, asSlots.height);
  int differing = 0, drawn = 0;
  const engine::ImageRGBA background = [&] {
    for (int i = 0; i < 12; ++i) crowd.View(static_cast<size_t>(i)).SetVisibility(false);
    return RenderFrames(1);
  }();
  for (int y = 0; y < asSlots.height; ++y) {
    for (int x = 0; x < asSlots.width; ++x) {
      const uint8_t* a = asObjects.At(x, y);
      const uint8_t* b = asSlots.At(x, y);
      const uint8_t* g = background.At(x, y);
      differing += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 3;
      drawn += std::abs(a[0] - g[0]) + std::abs(a[1] - g[1]) + std::abs(a[2] - g[2]) > 24;
    }
  }
  EXPECT_GT(drawn, 2000) << "the characters and their shadows cover part of the picture";
  EXPECT_EQ(differing, 0);
  if (differing > 0) {
    Keep(asObjects, "crowd_as_objects");
    Keep(asSlots, "crowd_as_slots");
  }
}

}  // namespace
