/*
 * Exercises small visual components in a stepped scene: pulses, a moving arrow, a spinner, a
 * safe-area fitter and a canvas camera setter. Most tests set a component's fields, let it run for
 * a counted number of frames and compare the value it drives with one worked out by hand.
 * Components that read their fields on activation are added to an inactive object, which is
 * switched on once the fields are set. The table-driven tests reuse one engine for all their
 * cases, so objects, screen settings and running tweens carry over from one case to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ItemPulse.h"
#include "PulseFinish.h"
#include "Rotation.h"
#include "ScreenSafeArea.h"
#include "TextPulse.h"
#include "Visual/Scripts/ArrowAnimation.h"
#include "WorldSpaceCanvasCameraSetter.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class EffectsTest : public test::SceneFixture {
 protected:
  /// An inactive object, so that a component's fields can be set before its creation and enable
  /// steps run (as a template sets them).
  engine::GameObject& SpawnInactive(const std::string& name) {
    // Switched off before any component is added; the caller sets the fields and then activates
    // it.
    auto& o = Spawn(name);
    o.SetActive(false);
    return o;
  }
};

/// A looping pulse: the component on an inactive object, and the value it swings.
struct PulseCase {
  const char* name;
  // Seconds for one swing in one direction; there and back takes two.
  float period;
  float start;
  float end;
  /// Adds the pulse to `o` and points `value` at what it swings.
  std::function<engine::Component&(engine::GameObject& o, std::function<float()>& value)> make;
};

// At 60 frames a second the swings last 27 and 36 frames. The second case sets no target, so its
// 0.85 is the component's own default.
const PulseCase kPulses[] = {
    {"ItemPulse", 0.45f, 1.0f, 1.1f,
     [](engine::GameObject& o, std::function<float()>& value) -> engine::Component& {
       auto& pulse = o.AddComponent<ItemPulse>();
       pulse.toScale = 1.1f;
       engine::Transform* t = &o.GetTransform();
       value = [t] { return t->LocalScale().x; };
       return pulse;
     }},
    {"PulseFinish", 0.6f, 1.0f, 0.85f,
     [](engine::GameObject& o, std::function<float()>& value) -> engine::Component& {
       auto& sprite = o.AddComponent<engine::SpriteRenderer>();
       auto& pulse = o.AddComponent<PulseFinish>();
       pulse.glow = &sprite;
       // The capture refers to the component on `o`, not to the local name, so it stays valid
       // after this function returns for as long as the object lives.
       value = [&sprite] { return sprite.color.a; };
       return pulse;
     }},
};

TEST_F(EffectsTest, PulsesSwingBetweenTheirStartAndEndWhileEnabledAndStopAtTheEndWhenDisabled) {
  for (const PulseCase& c : kPulses) {
    SCOPED_TRACE(c.name);
    auto& o = SpawnInactive(c.name);
    std::function<float()> value;
    engine::Component& pulse = c.make(o, value);
    o.SetActive(true);

    // Rounded, not cut: 0.45 s over 1/60 s should be 27, but float division may land just below it
    // and a plain cast would then give 26.
    const int framesPerSwing = static_cast<int>(std::lround(c.period / test::kFrame));
    float lowest = value(), highest = value();
    for (int swing = 1; swing <= 6; ++swing) {
      for (int f = 0; f < framesPerSwing; ++f) {
        Step();
        lowest = std::min(lowest, value());
        highest = std::max(highest, value());
      }
      // Odd swings finish at the end value and even ones back at the start, so six swings are
      // three full round trips.
      EXPECT_NEAR(value(), swing % 2 == 1 ? c.end : c.start, 1e-4f) << "after swing " << swing;
    }
    EXPECT_NEAR(std::min(c.start, c.end), lowest, 1e-4f) << "never beyond its two ends";
    EXPECT_NEAR(std::max(c.start, c.end), highest, 1e-4f);

    // Stopped half-way back: it jumps to its end value, not to the start it was heading for.
    Step(framesPerSwing + framesPerSwing / 2);
    // Six swings left the value at its start. With 27 frames per swing, the 40 steps above are one
    // swing out and 13 frames of the way back.
    pulse.SetEnabled(false);
    EXPECT_FLOAT_EQ(value(), c.end);
    Step(framesPerSwing);
    EXPECT_FLOAT_EQ(value(), c.end);
    // Also keeps the cases apart, since the next one runs on the same engine.
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
  }
}

TEST_F(EffectsTest, PulseFinishChangesOnlyTheGlowsAlpha) {
  auto& o = SpawnInactive("glow");
  auto& sprite = o.AddComponent<engine::SpriteRenderer>();
  sprite.color = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
  o.AddComponent<PulseFinish>().glow = &sprite;
  o.SetActive(true);
  // Half of the 0.6 s swing, so alpha must lie strictly between its two ends.
  Advance(0.3);
  EXPECT_LT(sprite.color.a, 1.0f);
  EXPECT_GT(sprite.color.a, 0.85f);
  // Compared exactly, because these channels must not be written through any blending that could
  // round them.
  EXPECT_EQ(sprite.color.r, 0.2f);
  EXPECT_EQ(sprite.color.g, 0.4f);
  EXPECT_EQ(sprite.color.b, 0.6f);
}

TEST_F(EffectsTest, TextPulsePlaysTheParticlesAndSwellsAndFlashesTheTextOnce) {
  auto& o = Spawn("label");
  auto& text = Spawn("text", &o).AddComponent<engine::Text>();
  const engine::Color own(0.1f, 0.2f, 0.3f, 1.0f);
  const engine::Color flash(1.0f, 0.9f, 0.0f, 1.0f);
  text.color = own;
  auto& particles = Spawn("particles", &o).AddComponent<engine::ParticleSystem>();
  // The fields are set after the component was created and no frame runs before PlayPulse, so it
  // cannot rely on values gathered at creation.
  auto& pulse = o.AddComponent<TextPulse>();
  pulse.progressText = &text;
  pulse.colorTo = flash;
  pulse.particles = &particles;

  pulse.PlayPulse();
  EXPECT_EQ(particles.PlayCount(), 1);
  Step(9);  // 0.15 s: the turning point
  EXPECT_NEAR(text.GetTransform().LocalScale().x, 1.3f, 1e-4f);
  EXPECT_NEAR(text.color.r, flash.r, 1e-4f);
  EXPECT_NEAR(text.color.g, flash.g, 1e-4f);
  EXPECT_NEAR(text.color.b, flash.b, 1e-4f);
  // These 12 frames bring the total to 21, or 0.35 s, by which time the way back must be finished.
  Step(12);
  EXPECT_FLOAT_EQ(text.GetTransform().LocalScale().x, 1.0f) << "back to its own size";
  EXPECT_NEAR(text.color.r, own.r, 1e-6f) << "back to its own colour";
  EXPECT_NEAR(text.color.g, own.g, 1e-6f);
  EXPECT_NEAR(text.color.b, own.b, 1e-6f);
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(EffectsTest, ArrowAnimationKillsAndCompletesItsTweensWhenDisabled) {
  struct Case {
    const char* when;
    int frames;     // before disabling; one swing is 36 frames of 1/60 s
    float stopsAt;  // the end of the swing under way
  };
  // Frame 18 is half-way out, and frame 54 is 36 frames out plus 18 back. The pulses jump to their
  // end value even on the way back; the arrow instead finishes the swing under way, so the second
  // case stops at 0.
  const Case cases[] = {
      {"on the way out", 18, 2.0f},
      {"on the way back", 54, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    auto& o = SpawnInactive("arrow");
    auto& arrow = o.AddComponent<Visual::Scripts::ArrowAnimation>();
    arrow.toMove = 2.0f;
    o.SetActive(true);
    Step(c.frames);
    const float z = o.GetTransform().LocalPosition().z;
    // Strictly between the ends, which proves that disabling below interrupts a swing and that the
    // jump is visible.
    EXPECT_GT(z, 0.0f);
    EXPECT_LT(z, 2.0f);
    EXPECT_TRUE(engine.Tweens().IsTweening(&arrow));

    arrow.SetEnabled(false);
    EXPECT_FALSE(engine.Tweens().IsTweening(&arrow));
    EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().z, c.stopsAt);
    Step(10);
    EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().z, c.stopsAt) << "nothing moves it any more";
  }
}

TEST_F(EffectsTest, ArrowAnimationLeavesOtherTweensOfItsObjectRunning) {
  auto& o = Spawn("arrow");
  auto& arrow = o.AddComponent<Visual::Scripts::ArrowAnimation>();
  // Lasts 1 s, so after 5 frames it is still running unless something kills it. Disabling the
  // arrow must therefore end its own tweens and not all those acting on the object.
  engine::Tween other = DOScale(engine.Tweens(), o.GetTransform(), 3.0f, 1.0f);
  Step(5);
  arrow.SetEnabled(false);
  EXPECT_TRUE(other.IsActive());
}

TEST_F(EffectsTest, RotationTurnsByItsStepEveryFrameWhateverTheFrameTime) {
  struct Case {
    int fps;
    float degreesPerSecond;
  };
  // The vector is degrees per frame: 2 degrees over 60 frames make 120, over 30 frames 60.
  for (const Case& c : {Case{60, 120.0f}, Case{30, 60.0f}}) {
    SCOPED_TRACE(c.fps);
    auto& o = Spawn("spinner");
    o.AddComponent<Rotation>().rotateVector = Vec3(0.0f, 2.0f, 0.0f);
    Step(c.fps, 1.0f / static_cast<float>(c.fps));  // one second
    const Vec3 forward = o.GetTransform().Forward();
    // Heading measured from +z towards +x. The result lies between -180 and 180, so an expected
    // turn beyond 180 would come back wrapped.
    const float degrees = std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
    EXPECT_NEAR(degrees, c.degreesPerSecond, 1e-2f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f) << "turns about y only";
  }
}

TEST_F(EffectsTest, RotationTurnsAboutTheObjectsOwnAxes) {
  auto& o = Spawn("tilted");
  o.GetTransform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));  // its own y now points along -x
  o.AddComponent<Rotation>().rotateVector = Vec3(0.0f, 3.0f, 0.0f);
  Step(30);  // 90 degrees about its own y
  const Vec3 up = o.GetTransform().Up();
  // Turning about the world's y would have carried this axis off -x, and forward would have stayed
  // level.
  EXPECT_NEAR(up.x, -1.0f, 1e-4f) << "its own axis of turning stays put";
  const Vec3 forward = o.GetTransform().Forward();
  // The absolute value accepts either direction, so the test fixes the axis but not the sense of
  // the turn.
  EXPECT_NEAR(std::abs(forward.y), 1.0f, 1e-4f) << "forward swung into the world's vertical";
}

TEST_F(EffectsTest, ScreenSafeAreaAnchorsTheRectangleToTheSafeArea) {
  struct Case {
    const char* name;
    int width, height;
    engine::ScreenRect safe;
    Vec2 min, max;
  };
  // The anchors are the edges of the safe area divided by the screen size. For the notch, the
  // bottom is 60 / 2400 = 0.025 and the top (60 + 2250) / 2400 = 0.9625; for the rounded sides,
  // the right edge is (50 + 900) / 1000 = 0.95.
  const Case cases[] = {
      {"notch and home bar", 1080, 2400, {0, 60, 1080, 2250}, {0.0f, 0.025f}, {1.0f, 0.9625f}},
      {"whole screen", 1080, 2400, {0, 0, 1080, 2400}, {0.0f, 0.0f}, {1.0f, 1.0f}},
      {"rounded sides", 1000, 2000, {50, 100, 900, 1700}, {0.05f, 0.05f}, {0.95f, 0.9f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Size and safe area must be in place before the object is activated, because that is when the
    // rectangle is fitted.
    engine.GetScreen().SetSize(c.width, c.height);
    engine.GetScreen().SetSafeArea(c.safe);
    auto& o = SpawnInactive("safe area");
    auto& rect = o.AddComponent<engine::RectTransform>();
    auto& fitter = o.AddComponent<ScreenSafeArea>();
    fitter.rectSafeArea = &rect;
    o.SetActive(true);
    EXPECT_FLOAT_EQ(rect.anchorMin.x, c.min.x);
    EXPECT_FLOAT_EQ(rect.anchorMin.y, c.min.y);
    EXPECT_FLOAT_EQ(rect.anchorMax.x, c.max.x);
    EXPECT_FLOAT_EQ(rect.anchorMax.y, c.max.y);
    EXPECT_EQ(fitter.lastSafeArea, c.safe);
  }
}

TEST_F(EffectsTest, ScreenSafeAreaFitsOnceAndDoesNotFollowLaterChanges) {
  engine.GetScreen().SetSize(1080, 2400);
  engine.GetScreen().SetSafeArea({0, 60, 1080, 2250});
  auto& o = SpawnInactive("safe area");
  auto& rect = o.AddComponent<engine::RectTransform>();
  auto& fitter = o.AddComponent<ScreenSafeArea>();
  fitter.rectSafeArea = &rect;
  o.SetActive(true);

  // Fitting to this area would give anchors 0 and 1, so the old values below show that neither the
  // frames nor switching the object off and on caused a new fit.
  engine.GetScreen().SetSafeArea({0, 0, 1080, 2400});
  Step(3);
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_FLOAT_EQ(rect.anchorMin.y, 0.025f);
  EXPECT_FLOAT_EQ(rect.anchorMax.y, 0.9625f);
  EXPECT_EQ(fitter.lastSafeArea, (engine::ScreenRect{0, 60, 1080, 2250}));
}

TEST_F(EffectsTest, WorldSpaceCanvasCameraSetterTakesTheMainCameraIfThereIsOne) {
  struct Case {
    const char* name;
    const char* cameraTag;
    bool takesIt;
  };
  // In the second case no active camera carries the main tag, so the canvas must keep the camera
  // it already had instead of being set to null.
  const Case cases[] = {
      {"a main camera", "MainCamera", true},
      {"only an untagged camera", "Untagged", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& cameraObject = Spawn("camera");
    cameraObject.SetTag(c.cameraTag);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    auto& other = Spawn("other camera").AddComponent<engine::Camera>();

    auto& labelObject = Spawn("world label");
    auto& canvas = labelObject.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
    canvas.worldCamera = &other;  // what the template had
    // Added last and checked without a step, so the canvas and its camera must be ready before
    // this and the setter has to act at once.
    labelObject.AddComponent<WorldSpaceCanvasCameraSetter>();

    EXPECT_EQ(canvas.worldCamera.Get(), c.takesIt ? &camera : &other);
    cameraObject.SetActive(false);  // not a main camera for the next case
  }
}

}  // namespace
