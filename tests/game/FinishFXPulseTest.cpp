// The level-complete screen's pulses: once the background has faded in (0.5 s), the level number
// and the "complete" label swell to 1.3 and back after 0.15 s, the building's label after 0.25 s,
// and the building's picture shrinks to 0.8 and back after 0.35 s; each half of a pulse takes 0.15 s.

#include <gtest/gtest.h>

#include "FinishFX.h"
#include "engine/ui/Graphic.h"
#include "support/SceneFixture.h"

namespace {

class FinishFXPulseTest : public test::SceneFixture {
 protected:
  FinishFXPulseTest() {
    auto& screen = Spawn("win screen");
    fx = &screen.AddComponent<FinishFX>();
    fx->background = &Spawn("background", &screen).AddComponent<engine::Image>();
    fx->levelNum = &Spawn("level", &screen).AddComponent<engine::Text>();
    fx->complete = &Spawn("complete", &screen).AddComponent<engine::Text>();
    fx->buildingText = &Spawn("building text", &screen).AddComponent<engine::Text>();
    fx->buildingImage = &Spawn("building", &screen).AddComponent<engine::Image>();
  }
  FinishFX* fx;
};

TEST_F(FinishFXPulseTest, EachElementPulsesToItsScaleOnceAtItsOwnTimeAndComesBack) {
  struct Case {
    const char* label;
    engine::Component* element;
    float scale, peakSeconds;  // the turning point: background 0.5 s + delay + 0.15 s
  };
  const Case cases[] = {
      {"level number", fx->levelNum.Get(), 1.3f, 0.8f},
      {"complete label", fx->complete.Get(), 1.3f, 0.8f},
      {"building label", fx->buildingText.Get(), 1.3f, 0.9f},
      {"building picture", fx->buildingImage.Get(), 0.8f, 1.0f},
  };
  // Millisecond frames, so that the turning point is seen within a frame.
  const float dt = 0.001f;
  struct Seen {
    float extreme = 1.0f, atSeconds = 0.0f, startSeconds = -1.0f, endSeconds = -1.0f;
  };
  Seen seen[std::size(cases)];
  for (int frame = 1; frame <= 1500; ++frame) {
    Step(1, dt);
    const float now = static_cast<float>(frame) * dt;
    for (size_t i = 0; i < std::size(cases); ++i) {
      const float s = cases[i].element->GetTransform().LocalScale().x;
      Seen& k = seen[i];
      if (s != 1.0f && k.startSeconds < 0.0f) k.startSeconds = now;
      if (s != 1.0f) k.endSeconds = now;
      if (std::fabs(s - 1.0f) > std::fabs(k.extreme - 1.0f)) {
        k.extreme = s;
        k.atSeconds = now;
      }
    }
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_NEAR(seen[i].extreme, c.scale, 0.005f) << c.label;
    EXPECT_NEAR(seen[i].atSeconds, c.peakSeconds, 0.01f) << c.label;
    EXPECT_NEAR(seen[i].startSeconds, c.peakSeconds - 0.15f, 0.01f) << c.label << " starts swelling";
    EXPECT_NEAR(seen[i].endSeconds, c.peakSeconds + 0.15f, 0.01f) << c.label << " is back, and stays";
    EXPECT_EQ(c.element->GetTransform().LocalScale(), engine::Vec3(1.0f)) << c.label;
  }
}

}  // namespace
